#pragma once

#include "insight/batterydetailswindow.h"
#include "insight/batteryinsight.h"
#include "insight/chargelimitnotice.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QScreen;

// The battery insight in the running program: its readings, the details window while it is open
// (made when asked for, gone when closed), the time remaining for the tray's tip, and the
// charge-limit notice.
class InsightRun final : public QObject
{
    Q_OBJECT

public:
    explicit InsightRun(std::unique_ptr<BatteryInsight> insight, QObject *parent = nullptr);
    ~InsightRun() override;

    void start();
    // The alert levels in effect; none for an alert that is off.
    void setAlertLevels(std::optional<int> fullLevel, std::optional<int> lowLevel);
    // Each second, from the battery monitor's reading.
    void tick();
    // After the power source changed: a fresh reading rather than one up to ten seconds old.
    void readNow();
    // Opens the details window centred on screen, or brings the open one to the front.
    void showDetails(const QScreen *screen);

    // "2 h 10 min left", in the user's language; empty while unknown.
    QString timeRemainingText() const;
    const BatteryInsight &insight() const { return *m_insight; }
    BatteryDetailsWindow *detailsWindow() const { return m_details; }

signals:
    void timeRemainingChanged();
    // The firmware stops charging below the full alert's level: after each change of the report
    // or the levels while that lasts.
    void chargeLimitNoticeDue(const ChargeLimitNotice &notice);

private:
    Q_DISABLE_COPY_MOVE(InsightRun)

    void takeReport(const InsightReport &report);
    std::optional<ChargeLimitNotice> notice() const;
    void showInDetails() const;

    std::unique_ptr<BatteryInsight> m_insight;
    QPointer<BatteryDetailsWindow> m_details;
    std::optional<int> m_fullLevel;
    std::optional<int> m_lowLevel;
    QString m_timeRemaining;
    bool m_started = false;
};
