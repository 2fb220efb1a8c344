#include "platform/autostart.h"
#include "platform/systemerror.h"
#include "tests/qtprint.h"
#include "tests/scratchfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString AppId = u"com.zelvion.Ampelora"_qs;

// The Exec key read back as a desktop would: the value's escapes first, then the quoting of
// arguments, then "%%" as a literal percent sign.
QStringList execArguments(const QString &entry)
{
    QString value;
    for (const QString &line : entry.split(u'\n')) {
        if (line.startsWith(u"Exec="_qs))
            value = line.mid(5);
    }
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        const QChar next = value[++i];
        const char16_t plain = next == u's'   ? u' '
                               : next == u'n' ? u'\n'
                               : next == u't' ? u'\t'
                               : next == u'r' ? u'\r'
                                              : next.unicode();
        unescaped += QChar(plain);
    }
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool inArgument = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (inQuotes && c == u'\\' && i + 1 < unescaped.size()) {
            current += unescaped[++i];
        } else if (c == u'"') {
            inQuotes = !inQuotes;
            inArgument = true;
        } else if (!inQuotes && c == u' ') {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else if (c == u'%' && i + 1 < unescaped.size() && unescaped[i + 1] == u'%') {
            current += c;
            ++i;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

class AutostartTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldConfigHome); }

    QString folder() const { return dir.path() + u"/autostart"_qs; }
    QString entryPath() const { return folder() + u'/' + AppId + u".desktop"_qs; }
    void writeEntry(const QByteArray &bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        writeBytes(entryPath(), bytes);
    }

private:
    QByteArray m_oldConfigHome;
};

TEST_F(AutostartTest, TheEntryStartsExactlyThisProgramWithAuto)
{
    const QString paths[] = {
        u"/opt/ampelora/ampelora"_qs,
        u"/home/me/My Programs/ampelora"_qs,
        u"/home/me/\"quoted\" and 'single'/ampelora"_qs,
        u"/home/me/$(touch pwned)/`id`/$HOME/ampelora"_qs,
        u"/home/me/100%/%f %u/ampelora"_qs,
        u"/home/me/back\\slash\\\\/ampelora"_qs,
        u"/home/me/Bataryа Ümit 電池/ampelora"_qs,
        u"/home/me/semi;colon&amp|pipe>#/ampelora"_qs,
    };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        platform::enableAutostart(AppId, u"ZELVION - Ampelora"_qs, path);
        const QString entry = QString::fromUtf8(readBytes(entryPath()));
        EXPECT_EQ(execArguments(entry), QStringList({path, u"/auto"_qs}));
        EXPECT_TRUE(platform::autostartEnabled(AppId));

        QProcess validate;
        validate.start(u"desktop-file-validate"_qs, {entryPath()});
        ASSERT_TRUE(validate.waitForFinished());
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
}

TEST_F(AutostartTest, SwitchingOffRemovesOnlyTheEntry)
{
    EXPECT_NO_THROW(platform::disableAutostart(AppId)) << "no entry is no failure";
    platform::enableAutostart(AppId, u"ZELVION - Ampelora"_qs, u"/usr/bin/ampelora"_qs);
    writeBytes(folder() + u"/other.desktop"_qs, "[Desktop Entry]\nExec=other\n");

    platform::disableAutostart(AppId);

    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_FALSE(platform::autostartEnabled(AppId));
    EXPECT_TRUE(QFile::exists(folder() + u"/other.desktop"_qs));
}

TEST_F(AutostartTest, WhatCountsAsOn)
{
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
    ASSERT_TRUE(QFile::remove(entryPath()));
    ASSERT_TRUE(QDir().mkpath(entryPath()));
    EXPECT_FALSE(platform::autostartEnabled(AppId)) << "a folder of that name";
}

TEST_F(AutostartTest, FailuresAreReportedAndLeaveTheUsersFilesAlone)
{
    // The autostart folder is a file.
    writeBytes(folder(), "not a folder");
    EXPECT_THROW(platform::enableAutostart(AppId, u"n"_qs, u"/usr/bin/ampelora"_qs), AppError);
    EXPECT_EQ(readBytes(folder()), QByteArray("not a folder"));
    ASSERT_TRUE(QFile::remove(folder()));

    // A folder of the entry's name is the user's: neither replaced nor removed.
    makeFolderWithContent(entryPath());
    EXPECT_THROW(platform::enableAutostart(AppId, u"n"_qs, u"/usr/bin/ampelora"_qs), AppError);
    EXPECT_THROW(platform::disableAutostart(AppId), AppError);
    EXPECT_TRUE(QFile::exists(entryPath() + u"/content.txt"_qs));
    ASSERT_TRUE(QDir(entryPath()).removeRecursively());

    // A folder that cannot be written.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_THROW(platform::enableAutostart(AppId, u"n"_qs, u"/usr/bin/ampelora"_qs), AppError);
    EXPECT_FALSE(platform::autostartEnabled(AppId));
    ASSERT_TRUE(
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace
