#pragma once

#include <QColor>
#include <QProgressBar>

// A horizontal bar gauge from 0 to 100 without text of its own. Screen readers know it as a
// progress bar, with the charge as its value.
class BatteryGauge final : public QProgressBar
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
    QColor m_backColor = Qt::white;
    QColor m_foreColor = Qt::black;
};
