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
// (made when asked for, gone when closed), what the tray's tip tells of the battery, and the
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

    // What the tray's tip tells in place of the state, in the user's language: the time remaining
    // ("2 h 10 min left"), or "held at the charge limit" where the firmware keeps the battery from
    // charging; empty while neither is known.
    QString tipText() const;
    const BatteryInsight &insight() const { return *m_insight; }
    BatteryDetailsWindow *detailsWindow() const { return m_details; }

signals:
    void tipTextChanged();
    // Whether the firmware stops charging below the full alert's level (none: it does not), each
    // time that changes with the report or the levels.
    void chargeLimitNoticeChanged(const std::optional<ChargeLimitNotice> &notice);

private:
    Q_DISABLE_COPY_MOVE(InsightRun)

    void takeReport(const InsightReport &report);
    void showInDetails() const;
    // The firmware stops charging below the full alert's level now; none while it does not.
    std::optional<ChargeLimitNotice> chargeLimitNotice() const;
    void tellChargeLimitNotice();

    std::unique_ptr<BatteryInsight> m_insight;
    QPointer<BatteryDetailsWindow> m_details;
    std::optional<int> m_fullLevel;
    std::optional<int> m_lowLevel;
    std::optional<ChargeLimitNotice> m_chargeLimitNotice; // as last told
    QString m_tipText;
    bool m_started = false;
};
