#include "online/updatecheckrun.h"

#include "tests/online/stalledpost.h"
#include "tests/qtprint.h"
#include "tests/scratchfiles.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The run over a scripted server that offers version 1.10, with a store in a folder of its own.
class UpdateCheckRunTest : public ScratchFolderTest
{
protected:
    // Asked once for each check started.
    UpdateCheckContext context()
    {
        ++checksStarted;
        return {
            .appName = u"ZELVION - Ampelora"_qs,
            .appVersion = u"1.9"_qs,
            .storeFolder = dir.filePath(u"config"_qs),
            .endpoint = u"updates.test/php/check2.php"_qs,
            .plainHttpFallback = false,
            .today = [] { return u"16/12/2026"_qs; },
            .postForm =
                [](const QString &, const QStringList &, int) {
                    return u"<version>1.10</version>\n<url>https://example.com/a</url>\n\n"
                           "<result>1</result>\n"_qs;
                },
        };
    }

    int checksStarted = 0;
};

TEST_F(UpdateCheckRunTest, TheEndOfTheCheckIsHeardOnTheGuiThreadWithItsResult)
{
    UpdateCheckRun run([this] { return context(); });
    QSignalSpy finished(&run, &UpdateCheckRun::checkFinished);
    QSignalSpy announced(&run, &UpdateCheckRun::updateToAnnounce);
    QThread *heardOn = nullptr;
    QObject::connect(
        &run, &UpdateCheckRun::checkFinished, &run,
        [&heardOn] { heardOn = QThread::currentThread(); }, Qt::DirectConnection);

    run.start();
    const auto *timer = run.findChild<QTimer *>(u"TimerChecker"_qs);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_EQ(checksStarted, 0);

    // Its tick, given by hand; nothing else comes to look for the end.
    run.TimerCheckerTimer();
    ASSERT_TRUE(finished.wait(10000)) << "the end of the check was never heard";
    EXPECT_EQ(heardOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(finished.takeFirst(), QVariantList{true});
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.takeFirst(), (QVariantList{u"1.10"_qs, u"https://example.com/a"_qs}));

    // Once a run: a later tick starts nothing.
    run.TimerCheckerTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(checksStarted, 1);
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(UpdateCheckRunTest, ARunEndedWhileTheCheckWaitsHearsNothingOfItsEnd)
{
    QSemaphore waiting;
    int heard = 0;
    {
        UpdateCheckRun run([this, &waiting] {
            UpdateCheckContext stalled = context();
            stalled.postForm = StalledPost(waiting);
            return stalled;
        });
        QObject::connect(&run, &UpdateCheckRun::checkFinished, &run, [&heard] { ++heard; });
        run.TimerCheckerTimer();
        waiting.acquire();
    }
    // Where the worker's end, sent as the run went, would be handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 0);
}

} // namespace
