#pragma once

#include "updatecheck.h"

#include <QThread>

#include <atomic>

// The update check's worker thread: runs CheckNow once and hands its result to the GUI thread,
// which polls CheckFinished. Destroying it while the check still waits on the network ends the
// wait at once and lets the check finish, so the program can always leave promptly.
class TChecker final : public QThread
{
    Q_OBJECT

public:
    explicit TChecker(UpdateCheckContext context, QObject *parent = nullptr);
    ~TChecker() override;

    // Set as the thread's last step, with release semantics; read with acquire semantics, so
    // that the result is complete once it reads true.
    bool CheckFinished() const { return m_finished.load(std::memory_order_acquire); }
    // Only once CheckFinished(); the GUI thread may take the store out of it.
    UpdateCheckResult &result();

protected:
    // Execute: the check, and then CheckFinished.
    void run() override;

private:
    Q_DISABLE_COPY_MOVE(TChecker)

    const UpdateCheckContext m_context;
    UpdateCheckResult m_result;
    std::atomic<bool> m_finished{false};
};
