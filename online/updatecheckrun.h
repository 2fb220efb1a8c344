#pragma once

#include "updatecheck.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class TChecker;
class TNewVer;
class UpdateStore;

// The update check of this run, from start to popup: TimerChecker starts the check on its worker
// thread a second after start(), and the worker's end is heard as it comes. The finished check
// tells whether "Update Notifications" is on and, the first time a version is to be announced,
// shows it in the update popup. Owns the timer, the worker, the store the worker opened and the
// popup.
class UpdateCheckRun final : public QObject
{
    Q_OBJECT

public:
    // context is asked at the first tick, once the program's names and folders are set.
    explicit UpdateCheckRun(std::function<UpdateCheckContext()> context, QObject *parent = nullptr);
    ~UpdateCheckRun() override;

    // The one tick comes a second from now.
    void start();
    // Starts the check, once a run: a tick given by hand before the timer's own takes its place.
    void TimerCheckerTimer();

    // "Update Notifications", for the next start; no check is made or cancelled now. Only once the
    // check has finished, as the store is the worker's until then. Throws AppError when the
    // choice cannot be stored; it is kept for this run all the same.
    void setShowUpdate(bool on);

signals:
    // The check has finished; showUpdate: "Update Notifications" is on.
    void checkFinished(bool showUpdate);
    // A version is to be announced: the first one of the run opens the update popup.
    void updateToAnnounce(const QString &version, const QString &url);

private:
    Q_DISABLE_COPY_MOVE(UpdateCheckRun)

    // The worker has ended: its result is the GUI thread's from now on.
    void finishCheck();
    void showPopup(const QString &version, const QString &url);

    const std::function<UpdateCheckContext()> m_context;
    QTimer TimerChecker;
    bool CheckerStarted = false;
    // Destroyed, it ends a wait on the network, so the program leaves promptly.
    std::unique_ptr<TChecker> m_checker;
    // Taken from the finished check, open for the rest of the run.
    std::unique_ptr<UpdateStore> m_updateStore;
    // The update popup, made when the check announces a version and kept, hidden, once closed.
    std::unique_ptr<TNewVer> NewVer;
};
