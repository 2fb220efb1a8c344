/*
 * Drives the check from a one-second timer on this object's own thread. The first tick makes the
 * worker and later ticks poll it. The tick that finds it finished takes over the result and the
 * store, then reports through signals.
 */
#include "updatecheckrun.h"

#include "newversionpopup.h"
#include "updatecheckthread.h"
#include "updatestore.h"

#include <utility>

UpdateCheckRun::UpdateCheckRun(std::function<UpdateCheckContext()> context, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , TimerChecker(this)
{
    TimerChecker.setObjectName(u"TimerChecker"_qs);
    TimerChecker.setInterval(1000);
    connect(&TimerChecker, &QTimer::timeout, this, &UpdateCheckRun::TimerCheckerTimer);
    connect(this, &UpdateCheckRun::updateToAnnounce, this, &UpdateCheckRun::showPopup);
}

UpdateCheckRun::~UpdateCheckRun() = default;

void UpdateCheckRun::start()
{
    TimerChecker.start();
}

void UpdateCheckRun::TimerCheckerTimer()
{
    // The first tick starts the check; the timer stops once it has finished, so no tick comes
    // after the checker is gone.
    if (!m_checker) {
        m_checker = std::make_unique<TChecker>(m_context());
        m_checker->start();
        return;
    }
    if (!m_checker->CheckFinished())
        return;
    TimerChecker.stop();
    // Moved out before reset() destroys the checker that holds it. The store is in place before
    // checkFinished is emitted, so a slot may already call setShowUpdate().
    UpdateCheckResult result = std::move(m_checker->result());
    m_checker.reset();
    m_updateStore = std::move(result.store);
    emit checkFinished(result.ShowUpdateSetting != 0);
    if (result.UpdateAvailable)
        emit updateToAnnounce(result.LatestVersion, result.LatestURL);
}

void UpdateCheckRun::setShowUpdate(bool on)
{
    // The pointer is null until the check has finished, so an earlier call would dereference null.
    m_updateStore->writeInteger(u"ShowUpdate"_qs, on ? 1 : 0);
}

void UpdateCheckRun::showPopup(const QString &version, const QString &url)
{
    if (!NewVer)
        NewVer = std::make_unique<TNewVer>(version, url);
}
