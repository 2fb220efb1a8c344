#include "batterygauge.h"

#include <QPainter>

#include <algorithm>

BatteryGauge::BatteryGauge(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BatteryGauge::setProgress(int progress)
{
    progress = std::clamp(progress, 0, 100);
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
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
    const int filled = width() * m_progress / 100;
    painter.fillRect(0, 0, filled, height(), m_foreColor);
}
