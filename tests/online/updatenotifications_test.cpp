#include "app/appform.h"
#include "app/application.h"
#include "online/updatecheckrun.h"
#include "online/updatestore.h"
#include "platform/runningprogram.h"

#include "tests/qtprint.h"
#include "tests/scratchfiles.h"
#include "tests/testfolders.h"

#include <QAction>
#include <QSignalSpy>

#include "online/newversionpopup.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The program as main() starts it in a build that names a server, with a user folder and a
// machine without batteries of its own; the check's own settings name none, so it ends at once
// and sends nothing.
class UpdateNotificationsTest : public testing::Test
{
protected:
    // Also called by a test itself to start the program again on the same folders. The new
    // Application is built before the assignment destroys the old one.
    void SetUp() override
    {
        app = std::make_unique<Application>(platform::ProgramPath::fromText(executable),
                                            QStringList{executable}, nullptr, true);
        app->FormCreate();
    }

    QAction &menuEntry() const { return *app->window().controls().UpdateNotifications1; }

    // The tick of TimerChecker, given by hand, then the event loop until the worker's end is
    // heard and the entry enabled.
    void runCheck() const
    {
        QSignalSpy finished(&app->updateCheck(), &UpdateCheckRun::checkFinished);
        app->updateCheck().TimerCheckerTimer();
        ASSERT_TRUE(finished.wait(10000)) << "the end of the check was never heard";
        ASSERT_TRUE(menuEntry().isEnabled());
    }

    std::optional<int> storedShowUpdate() const
    {
        UpdateStore store(storeFolder, u"ZELVION - Ampelora"_qs);
        store.open();
        // -1 stands for "nothing stored", so a stored 0 is still told apart from a missing value.
        const int value = store.readInteger(u"ShowUpdate"_qs, -1);
        return value == -1 ? std::nullopt : std::optional<int>(value);
    }

    void storeShowUpdate(int value) const
    {
        UpdateStore store(storeFolder, u"ZELVION - Ampelora"_qs);
        store.open();
        store.writeInteger(u"ShowUpdate"_qs, value);
    }

    const QString executable = QString::fromUtf8(AMPELORA_EXE);
    QTemporaryDir config;
    QTemporaryDir power;
    ScopedFolderVariable configHome{"XDG_CONFIG_HOME", config.path()};
    // The program's charge history goes there, not into the home of whoever runs the test.
    ScopedFolderVariable stateHome{"XDG_STATE_HOME", config.filePath(u"state"_qs)};
    ScopedFolderVariable powerRoot{"AMPELORA_POWER_SUPPLY_ROOT", power.path()};
    const QString storeFolder = config.path() + u"/ZELVION/Ampelora"_qs;
    std::unique_ptr<Application> app;
};

TEST_F(UpdateNotificationsTest, TheEntryIsEnabledOnceTheCheckHasFinishedAndToggledItStoresTheChoice)
{
    // Until the check has finished the store is the worker's, so the entry cannot be chosen.
    EXPECT_FALSE(menuEntry().isEnabled());
    EXPECT_TRUE(menuEntry().isChecked());
    // Set up before the check runs, so that an announcement made during it is counted.
    QSignalSpy announced(&app->updateCheck(), &UpdateCheckRun::updateToAnnounce);

    runCheck();

    EXPECT_TRUE(menuEntry().isChecked());
    EXPECT_EQ(announced.count(), 0);
    menuEntry().trigger();
    EXPECT_FALSE(menuEntry().isChecked());
    EXPECT_EQ(storedShowUpdate(), 0);
    menuEntry().trigger();
    EXPECT_TRUE(menuEntry().isChecked());
    EXPECT_EQ(storedShowUpdate(), 1);
}

TEST_F(UpdateNotificationsTest, TheEntryShowsTheStoredChoice)
{
    // 2 shows as checked just like 1, yet must still read as 2 afterwards: the check may not
    // reduce it to a plain yes or no.
    for (const auto &[showUpdate, checked] :
         {std::pair{0, false}, std::pair{1, true}, std::pair{2, true}}) {
        SCOPED_TRACE(showUpdate);
        // Written before the program is started again, so that the new start finds the value.
        storeShowUpdate(showUpdate);
        SetUp();
        runCheck();
        EXPECT_EQ(menuEntry().isChecked(), checked);
        EXPECT_EQ(storedShowUpdate(), showUpdate) << "the check changed the user's choice";
    }
}

TEST_F(UpdateNotificationsTest, AnAnnouncedVersionShowsThePopupOncePerRun)
{
    // The popup is a window of its own that the test gets no pointer to, so it is looked for among
    // the top-level widgets.
    const auto popups = [] {
        QList<TNewVer *> found;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *popup = qobject_cast<TNewVer *>(window))
                found << popup;
        }
        return found;
    };
    emit app->updateCheck().updateToAnnounce(u"1.3"_qs, u"https://example.com/get"_qs);
    ASSERT_EQ(popups().size(), 1);
    EXPECT_TRUE(popups().constFirst()->findChild<QTimer *>(u"TimerStart"_qs)->isActive())
        << "the popup opens itself";
    // A different version number, so the single popup comes from the limit per run and not from a
    // repeated version.
    emit app->updateCheck().updateToAnnounce(u"1.4"_qs, u"https://example.com/get"_qs);
    EXPECT_EQ(popups().size(), 1);
}

} // namespace
