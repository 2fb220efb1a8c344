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
    TimerChecker.setSingleShot(true);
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
    if (std::exchange(CheckerStarted, true))
        return;
    m_checker = std::make_unique<TChecker>(m_context());
    // Queued to the GUI thread: the event that carries it orders the worker's writes before the
    // reads here, and lets the handler release the thread that sent it.
    connect(m_checker.get(), &QThread::finished, this, &UpdateCheckRun::finishCheck,
            Qt::QueuedConnection);
    m_checker->start();
}

void UpdateCheckRun::finishCheck()
{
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
