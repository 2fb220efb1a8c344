#pragma once

#include "updatecheck.h"

#include <QThread>

// The update check's worker thread: runs CheckNow once and keeps its result for the GUI thread,
// which takes it once it hears finished(). Destroying it while the check still waits on the
// network ends the wait at once and lets the check finish, so the program can always leave
// promptly.
class TChecker final : public QThread
{
    Q_OBJECT

public:
    explicit TChecker(UpdateCheckContext context, QObject *parent = nullptr);
    ~TChecker() override;

    // Only once finished() has been heard through a queued connection, or wait() has returned:
    // either comes after the check's last write. The GUI thread may take the store out of it.
    UpdateCheckResult &result() { return m_result; }

protected:
    // Execute: the check.
    void run() override;

private:
    Q_DISABLE_COPY_MOVE(TChecker)

    const UpdateCheckContext m_context;
    UpdateCheckResult m_result;
};
