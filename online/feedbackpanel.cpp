#include "online/feedbackpanel.h"

#include <qdrawutil.h>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The edge is one pixel wide; the picture keeps three more from it.
constexpr int PictureInset = 4;

} // namespace

TFeedbackChoicePanel::TFeedbackChoicePanel(const QString &pictureFile, const QString &pictureName,
                                           QWidget *parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
{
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
    m_selected = selected;
    update();
}

QColor TFeedbackChoicePanel::backgroundColor() const
{
    return palette().color(m_selected ? QPalette::Highlight : QPalette::Button);
}

QColor TFeedbackChoicePanel::captionColor() const
{
    return palette().color(m_selected ? QPalette::HighlightedText : QPalette::WindowText);
}

void TFeedbackChoicePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QBrush fill(backgroundColor());
    qDrawShadePanel(&painter, rect(), palette(), m_selected, 1, &fill);
    painter.setPen(captionColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

void TFeedbackChoicePanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonPressed();
}
