#pragma once

#include "insight/batteryfigures.h"
#include "insight/chargesample.h"

#include <QWidget>

#include <optional>
#include <vector>

class BatteryReadings;
class ChargeHistoryPlot;
class QLabel;

// The battery details: a tool window with the readings of each battery and the charge history of
// the last day. It shows what it is given and nothing more; whoever opens it feeds it, and it
// deletes itself when closed.
class BatteryDetailsWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit BatteryDetailsWindow(QWidget *parent = nullptr);

    Q_DISABLE_COPY_MOVE(BatteryDetailsWindow)

    // One battery shows its own figures; several, the system's and then each battery's.
    void showReport(const InsightReport &report);
    // now: seconds since the epoch; the plot shows the day before it.
    void showHistory(const std::vector<ChargeSample> &samples, qint64 now);
    // The alert levels as lines on the plot; an absent one is an alert turned off.
    void showLevels(std::optional<int> fullLevel, std::optional<int> lowLevel);
    // A warning above the readings; empty hides it.
    void showNotice(const QString &notice);

private:
    QLabel *m_notice;
    BatteryReadings *m_readings;
    ChargeHistoryPlot *m_plot;
};
