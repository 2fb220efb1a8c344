#include "batterygauge.h"

#include <QPainter>

#include <algorithm>

BatteryGauge::BatteryGauge(QWidget *parent)
    : QProgressBar(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Empty until the first reading; a new bar holds no value at all.
    setValue(0);
    setTextVisible(false);
}

void BatteryGauge::setProgress(int progress)
{
    // The bar itself ignores a value out of its range.
    setValue(std::clamp(progress, 0, 100));
}

void BatteryGauge::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

void BatteryGauge::setForeColor(const QColor &color)
{
    m_foreColor = color;
    update();
}

void BatteryGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backColor);
    const int filled = width() * value() / 100;
    painter.fillRect(0, 0, filled, height(), m_foreColor);
}
