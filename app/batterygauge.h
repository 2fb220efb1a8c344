#pragma once

#include <QColor>
#include <QWidget>

// A horizontal bar gauge from 0 to 100 without text of its own.
class BatteryGauge final : public QWidget
{
    Q_OBJECT

public:
    explicit BatteryGauge(QWidget *parent = nullptr);

    // Kept within 0 to 100.
    void setProgress(int progress);
    void setBackColor(const QColor &color);
    void setForeColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_progress = 0;
    QColor m_backColor = Qt::white;
    QColor m_foreColor = Qt::black;
};
