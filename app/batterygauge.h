#pragma once

#include <QColor>
#include <QWidget>

// A horizontal bar gauge from 0 to 100 without text of its own.
class BatteryGauge final : public QWidget
{
    Q_OBJECT

public:
    explicit BatteryGauge(QWidget *parent = nullptr);

    int progress() const { return m_progress; }
    // Kept within 0 to 100.
    void setProgress(int progress);

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);

    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_progress = 0;
    QColor m_backColor = Qt::white;
    QColor m_foreColor = Qt::black;
};
