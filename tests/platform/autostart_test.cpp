/*
 * Exercises switching autostart on and off and asking for its state, on a scratch configuration
 * folder. The entry written for a program is judged by its effect: GLib's launcher starts it, the
 * started script records its arguments, and a validator reads the file. Other tests write entries
 * by hand to see which count as on, or block the folder to see that failures throw and spare what
 * is there. The gio and desktop-file-validate tools must be installed.
 */
#include "platform/autostart.h"
#include "platform/systemerror.h"
#include "tests/qtprint.h"
#include "tests/scratchfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString AppId = u"com.zelvion.Ampelora"_qs;

class AutostartTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        // An unset variable is put back as an empty one, which the XDG rules treat alike.
        m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldConfigHome); }

    QString folder() const { return dir.path() + u"/autostart"_qs; }
    QString entryPath() const { return folder() + u'/' + AppId + u".desktop"_qs; }
    void writeEntry(const QByteArray &bytes) const
    {
        // mkpath also succeeds when the folder is already there, so entries can be written one
        // after another.
        ASSERT_TRUE(QDir().mkpath(folder()));
        writeBytes(entryPath(), bytes);
    }

private:
    QByteArray m_oldConfigHome;
};

// A program at path that writes the arguments it was started with, each ending in a NUL byte, to
// argumentsFile.
void makeRecordingProgram(const QString &path, const QString &argumentsFile)
{
    // The script prints $0 and then each argument, so a start with /auto records the path, a NUL,
    // "/auto" and a NUL. NUL is the one separator that no argument can contain, which keeps spaces
    // and line breaks in a path unambiguous. The record's own path stands in single quotes in the
    // script and so must not contain one.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    writeBytes(path, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\0' \"$a\"; done >'"
                         + QFile::encodeName(argumentsFile) + "'\n");
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

TEST_F(AutostartTest, TheDesktopsLauncherStartsExactlyThisProgramWithAuto)
{
    // Each name holds characters with a meaning to the shell, to the desktop entry format or to
    // its Exec line, where a percent sign starts a field code. A slash within a name makes nested
    // folders: the fourth one gives three levels.
    const QString folders[] = {
        u"plain"_qs,
        u"My Programs"_qs,
        u"\"quoted\" and 'single'"_qs,
        u"$(touch pwned)/`id`/$HOME"_qs,
        u"100%/%f %u"_qs,
        u"back\\slash\\\\"_qs,
        u"Bataryа Ümit 電池"_qs,
        u"semi;colon&amp|pipe>#"_qs,
        u"control\x01 tab\t line\nbreak"_qs,
    };
    const QString argumentsFile = dir.filePath(u"arguments"_qs);
    for (const QString &folder : folders) {
        const QString path = dir.filePath(u"programs/"_qs + folder + u"/ampelora"_qs);
        SCOPED_TRACE(path.toStdString());
        // A fatal failure in the helper only leaves the helper; this wrapper ends the test as
        // well.
        ASSERT_NO_FATAL_FAILURE(makeRecordingProgram(path, argumentsFile));
        // Otherwise the wait below would find the two NUL bytes of the round before and end at
        // once.
        QFile::remove(argumentsFile);

        platform::enableAutostart(AppId, u"ZELVION - Ampelora"_qs, QFile::encodeName(path));
        EXPECT_TRUE(platform::autostartEnabled(AppId));

        // GLib's launcher, as GNOME and other sessions start autostart entries.
        QProcess launch;
        launch.start(u"gio"_qs, {u"launch"_qs, entryPath()});
        ASSERT_TRUE(launch.waitForFinished());
        EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
        // The launcher may return before the program has written its record, so this waits up to
        // two seconds for both NUL bytes.
        for (int wait = 0; wait < 100 && readBytes(argumentsFile).count('\0') < 2; ++wait)
            QThread::msleep(20);
        // Compared as a whole, so a split path, a lost character or an extra argument fails.
        EXPECT_EQ(readBytes(argumentsFile), QFile::encodeName(path) + '\0' + "/auto" + '\0');

        QProcess validate;
        validate.start(u"desktop-file-validate"_qs, {entryPath()});
        ASSERT_TRUE(validate.waitForFinished());
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
        // Warnings alone leave the exit code at 0, so the output must be empty too.
        EXPECT_EQ(validate.readAllStandardOutput(), QByteArray());
    }
}

TEST_F(AutostartTest, SwitchingOffRemovesOnlyTheEntry)
{
    // At this point not even the autostart folder exists.
    EXPECT_NO_THROW(platform::disableAutostart(AppId)) << "no entry is no failure";
    platform::enableAutostart(AppId, u"ZELVION - Ampelora"_qs,
                              QByteArrayLiteral("/usr/bin/ampelora"));
    writeBytes(folder() + u"/other.desktop"_qs, "[Desktop Entry]\nExec=other\n");

    platform::disableAutostart(AppId);

    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_FALSE(platform::autostartEnabled(AppId));
    EXPECT_TRUE(QFile::exists(folder() + u"/other.desktop"_qs));
}

TEST_F(AutostartTest, WhatCountsAsOn)
{
    // An entry is on when its main group has an Exec that is not empty and neither Hidden=true nor
    // X-GNOME-Autostart-enabled=false. Whether the program exists plays no part, nor is Type
    // needed. The garbage is given with its length because it begins with a NUL, where a plain C
    // string would end.
    const struct
    {
        const char *what;
        QByteArray entry;
        bool on;
    } cases[] = {
        {"a program that has moved since",
         "[Desktop Entry]\nType=Application\nExec=\"/gone/ampelora\" /auto\n", true},
        {"hidden by the user",
         "[Desktop Entry]\nType=Application\nExec=ampelora /auto\nHidden=true\n", false},
        {"Hidden=false", "[Desktop Entry]\nExec=ampelora /auto\nHidden=false\n", true},
        {"switched off in GNOME's settings",
         "[Desktop Entry]\nExec=ampelora /auto\nX-GNOME-Autostart-enabled=false\n", false},
        {"X-GNOME-Autostart-enabled=true",
         "[Desktop Entry]\nExec=ampelora /auto\nX-GNOME-Autostart-enabled=true\n", true},
        {"an empty file", "", false},
        {"no Exec", "[Desktop Entry]\nType=Application\nName=x\n", false},
        {"an empty Exec", "[Desktop Entry]\nExec=\n", false},
        {"Exec outside the main group", "[Desktop Action x]\nExec=ampelora\n", false},
        {"no group at all", "Exec=ampelora /auto\n", false},
        {"binary garbage", QByteArray("\x00\xff[Desktop\x00", 10), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeEntry(c.entry);
        EXPECT_EQ(platform::autostartEnabled(AppId), c.on);
    }
    // The file left by the last case has to go before a folder can take its name.
    ASSERT_TRUE(QFile::remove(entryPath()));
    ASSERT_TRUE(QDir().mkpath(entryPath()));
    EXPECT_FALSE(platform::autostartEnabled(AppId)) << "a folder of that name";
}

TEST_F(AutostartTest, FailuresAreReportedAndLeaveTheUsersFilesAlone)
{
    // The autostart folder is a file.
    writeBytes(folder(), "not a folder");
    EXPECT_THROW(platform::enableAutostart(AppId, u"n"_qs, QByteArrayLiteral("/usr/bin/ampelora")),
                 AppError);
    EXPECT_EQ(readBytes(folder()), QByteArray("not a folder"));
    ASSERT_TRUE(QFile::remove(folder()));

    // A folder of the entry's name is the user's: neither replaced nor removed.
    makeFolderWithContent(entryPath());
    EXPECT_THROW(platform::enableAutostart(AppId, u"n"_qs, QByteArrayLiteral("/usr/bin/ampelora")),
                 AppError);
    // Unlike a missing entry, one that is there but cannot be removed is a failure.
    EXPECT_THROW(platform::disableAutostart(AppId), AppError);
    EXPECT_TRUE(QFile::exists(entryPath() + u"/content.txt"_qs));
    ASSERT_TRUE(QDir(entryPath()).removeRecursively());

    // A folder that cannot be written.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_THROW(platform::enableAutostart(AppId, u"n"_qs, QByteArrayLiteral("/usr/bin/ampelora")),
                 AppError);
    EXPECT_FALSE(platform::autostartEnabled(AppId));
    // Write permission comes back so that the scratch folder can be cleared afterwards.
    ASSERT_TRUE(
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace
