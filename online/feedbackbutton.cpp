/*
 * Draws a push button with its picture at a fixed left margin and its caption left-aligned beside
 * it, and lets Enter press it. Painting takes two passes: the style draws the bare face, then
 * picture and caption go on top.
 */
#include "online/feedbackbutton.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

TFeedbackSendButton::TFeedbackSendButton(QWidget *parent)
    : QPushButton(parent)
{
    // A default button of a dialog would take Enter from every field.
    setAutoDefault(false);
}

void TFeedbackSendButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    const QIcon picture = option.icon;
    // Both were copied above; left in the option, the style would draw them a second time in its
    // own arrangement.
    option.text.clear();
    option.icon = QIcon();
    // The face, its edge and the focus frame, as the style draws them.
    painter.drawControl(QStyle::CE_PushButton, option);

    const QSize pictureSize = iconSize();
    const int pictureTop = (height() - pictureSize.height()) / 2;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    painter.drawPixmap(PictureMargin, pictureTop,
                       picture.pixmap(pictureSize, devicePixelRatioF(), mode));

    const int captionLeft = PictureMargin + pictureSize.width() + PictureSpacing;
    // Ends one PictureMargin short of the right edge, matching the left side.
    const QRect captionBox(captionLeft, 0, width() - captionLeft - PictureMargin, height());
    painter.drawItemText(captionBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                         option.palette, isEnabled(), caption, QPalette::ButtonText);
}

void TFeedbackSendButton::keyPressEvent(QKeyEvent *event)
{
    // With autoDefault off, the base class cannot be relied on to treat Enter as a click.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
