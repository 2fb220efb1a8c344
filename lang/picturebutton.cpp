/*
 * Paints a push button in two passes: the style draws frame and text without a picture, then the
 * picture goes on top at a fixed left margin.
 */
#include "picturebutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

TPictureButton::TPictureButton(const QIcon &picture, int pictureMargin, QWidget *parent)
    : QPushButton(parent)
    , m_pictureMargin(pictureMargin)
{
    setIcon(picture);
}

TPictureButton::~TPictureButton() = default;

void TPictureButton::paintEvent(QPaintEvent * /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style centres picture and text together; the picture is drawn here instead.
    option.icon = QIcon();
    // This comes first, as the button's face would otherwise cover the picture.
    painter.drawControl(QStyle::CE_PushButton, option);

    const QSize size = iconSize();
    const QRect pictureRect(QPoint(m_pictureMargin, (height() - size.height()) / 2), size);
    // The style no longer sees the icon, so the greyed look must be chosen here.
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon().paint(&painter, pictureRect, Qt::AlignCenter, mode);
}
