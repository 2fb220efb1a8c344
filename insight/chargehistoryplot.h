#pragma once

#include "insight/chargesample.h"
#include "insight/chargetrace.h"

#include <QWidget>

#include <optional>
#include <vector>

// The charge of the last day as a line over the hours, broken where samples are missing, on light
// bands where the battery was charging, with the full and low alert levels as dashed lines.
// Vector drawing in logical coordinates, sharp at any pixel density.
class ChargeHistoryPlot final : public QWidget
{
    Q_OBJECT

public:
    explicit ChargeHistoryPlot(QWidget *parent = nullptr);

    Q_DISABLE_COPY_MOVE(ChargeHistoryPlot)

    // now: seconds since the epoch; the plot shows the day before it.
    void setHistory(const std::vector<ChargeSample> &samples, qint64 now);
    // An absent level is an alert turned off: no line.
    void setLevels(std::optional<int> fullLevel, std::optional<int> lowLevel);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ChargeTrace m_trace;
    std::optional<int> m_fullLevel;
    std::optional<int> m_lowLevel;
};
