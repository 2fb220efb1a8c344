#include "roundedshape.h"

#include <QPainter>

RoundedShape::RoundedShape(const QColor &fill, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RoundedShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    // The corner radius of a classic rounded shape: a quarter of the shorter side, at most 8.
    const qreal radius = std::min<qreal>(8.0, std::min(width(), height()) / 4.0);
    painter.drawRoundedRect(rect(), radius, radius);
}
