#include "online/feedbackpanel.h"

#include "online/feedbackpanelaccessible.h"

#include <qdrawutil.h>
#include <QAccessible>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The edge is one pixel wide; the picture keeps three more from it.
constexpr int PictureInset = 4;
// The focus frame runs between the edge and the picture.
constexpr int FocusInset = 2;

} // namespace

TFeedbackChoicePanel::TFeedbackChoicePanel(const QString &pictureFile, const QString &pictureName,
                                           QWidget *parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
{
    // Qt keeps a factory once however often it is installed.
    QAccessible::installFactory(feedbackChoicePanelAccessible);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    m_picture->setObjectName(pictureName);
    m_picture->setGeometry(PictureInset, PictureInset, PictureSize, PictureSize);
    m_picture->setPixmap(
        QIcon(pictureFile).pixmap(QSize(PictureSize, PictureSize), devicePixelRatioF()));
    // Presses on the picture reach the panel.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TFeedbackChoicePanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TFeedbackChoicePanel::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QColor TFeedbackChoicePanel::backgroundColor() const
{
    return palette().color(m_selected ? QPalette::Highlight : QPalette::Button);
}

QColor TFeedbackChoicePanel::captionColor() const
{
    return palette().color(m_selected ? QPalette::HighlightedText : QPalette::WindowText);
}

void TFeedbackChoicePanel::click()
{
    emit clicked();
}

void TFeedbackChoicePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QBrush fill(backgroundColor());
    qDrawShadePanel(&painter, rect(), palette(), m_selected, 1, &fill);
    painter.setPen(captionColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    if (hasFocus()) {
        // Dotted in the caption's colour, which stands out on either background; the style's
        // frame can vanish on the highlight.
        painter.setPen(QPen(captionColor(), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(FocusInset, FocusInset, -FocusInset - 1, -FocusInset - 1));
    }
}

void TFeedbackChoicePanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        click();
}

void TFeedbackChoicePanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key switches once.
    if (!event->isAutoRepeat())
        click();
}
