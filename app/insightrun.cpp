/*
 * Passes what BatteryInsight finds out to three places: the details window, the tip text and the
 * charge-limit notice. A new report refreshes all three, new alert levels the window and the
 * notice. The last tip and notice told are kept, so their signals go out on a change alone.
 * m_details turns null by itself when the window is destroyed, which is how the methods here know
 * whether one is open.
 */
#include "insightrun.h"

#include "insight/figuretexts.h"
#include "notify/formcontrols.h"

#include <QDateTime>

#include <utility>

namespace {

constexpr qint64 DetailsReadingIntervalSeconds = 5;

} // namespace

InsightRun::InsightRun(std::unique_ptr<BatteryInsight> insight, QObject *parent)
    : QObject(parent)
    , m_insight(std::move(insight))
{
    connect(m_insight.get(), &BatteryInsight::reportChanged, this, &InsightRun::takeReport);
    connect(m_insight.get(), &BatteryInsight::historyChanged, this, [this] {
        if (m_details)
            m_details->showHistory(m_insight->history().recent(),
                                   QDateTime::currentSecsSinceEpoch());
    });
}

InsightRun::~InsightRun()
{
    // The window has no parent to delete it. It goes while m_insight still exists, since its
    // destroyed signal runs the handler that sets the reading interval there.
    delete m_details;
}

void InsightRun::start()
{
    m_started = true;
    m_insight->start();
}

void InsightRun::setAlertLevels(std::optional<int> fullLevel, std::optional<int> lowLevel)
{
    if (fullLevel == m_fullLevel && lowLevel == m_lowLevel)
        return;
    m_fullLevel = fullLevel;
    m_lowLevel = lowLevel;
    showInDetails();
    tellChargeLimitNotice();
}

void InsightRun::tick()
{
    if (m_started)
        m_insight->tick();
}

void InsightRun::readNow()
{
    // Before the start the history is not loaded yet; the start reads at once anyway.
    if (m_started)
        m_insight->readNow();
}

void InsightRun::showDetails(const QScreen *screen)
{
    if (m_details) {
        m_details->showNormal();
        m_details->raise();
        m_details->activateWindow();
        return;
    }
    m_details = new BatteryDetailsWindow;
    // Fresh figures while someone looks; the idle pace again once the window is gone.
    m_insight->setReadingInterval(DetailsReadingIntervalSeconds);
    connect(m_details, &QObject::destroyed, this,
            [this] { m_insight->setReadingInterval(BatteryInsight::IdleReadingIntervalSeconds); });
    // Filled from what is already held, as signals sent before now found no window to show them
    // in.
    showInDetails();
    m_details->showHistory(m_insight->history().recent(), QDateTime::currentSecsSinceEpoch());
    centreOnScreen(m_details, screen);
    m_details->show();
}

QString InsightRun::tipText() const
{
    return m_tipText;
}

void InsightRun::takeReport(const InsightReport &report)
{
    // Reads m_insight->report(), as the notice below does, and not the argument, so the insight
    // must have stored the report before it signals.
    showInDetails();
    // The window says "Discharging" on mains without charging; the tip tells that it is no fault.
    QString tip =
        report.system.heldAtLimit ? StateText(report.system) : TimeRemainingText(report.system);
    if (tip != m_tipText) {
        m_tipText = std::move(tip);
        emit tipTextChanged();
    }
    tellChargeLimitNotice();
}

void InsightRun::tellChargeLimitNotice()
{
    std::optional<ChargeLimitNotice> notice = chargeLimitNotice();
    if (notice == m_chargeLimitNotice)
        return;
    // Stored before the signal, so a slot that leads back here compares with the notice just told.
    m_chargeLimitNotice = std::move(notice);
    emit chargeLimitNoticeChanged(m_chargeLimitNotice);
}

std::optional<ChargeLimitNotice> InsightRun::chargeLimitNotice() const
{
    const auto &report = m_insight->report();
    return report ? ChargeLimitNoticeFor(*report, m_fullLevel) : std::nullopt;
}

void InsightRun::showInDetails() const
{
    if (!m_details)
        return;
    // Until the first report the window still gets the levels, and chargeLimitNotice() gives none.
    if (const auto &report = m_insight->report())
        m_details->showReport(*report);
    m_details->showLevels(m_fullLevel, m_lowLevel);
    const auto due = chargeLimitNotice();
    m_details->showNotice(due ? due->firstLine() + u' ' + due->secondLine() : QString());
}
