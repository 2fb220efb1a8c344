/*
 * Checks the shell script that restarts the program: its exact text, what it starts when a real
 * /bin/sh runs it, and how it is stored as start.sh in a folder. RestartScript builds the bytes
 * and WriteRestartScript puts them on disk and returns the path, so the tests compare one with the
 * other. All files live in the fixture's scratch folder. The last test puts the stored language
 * choice through the same symbolic link check as the script.
 */
#include "lang/languagechoice.h"
#include "lang/restartscript.h"
#include "platform/systemerror.h"
#include "tests/scratchfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using RestartScriptTest = ScratchFolderTest;

TEST_F(RestartScriptTest, HoldsTheCommentsThePauseAndTheProgramInTheShellsPlace)
{
    EXPECT_EQ(RestartScript("/opt/Ampelora/ampelora"),
              QByteArray("#!/bin/sh\n"
                         "# This file was created automatically to restart the program.\n"
                         "# It is safe to delete this file.\n"
                         "sleep 1\n"
                         "exec '/opt/Ampelora/ampelora'\n"));
}

// Each path is a program of its own that records how it was started; the script must start
// exactly that program and run nothing that the path's characters could spell.
TEST_F(RestartScriptTest, StartsExactlyTheProgramWhateverItsPathHolds)
{
    // Each name holds characters that a shell treats specially, among them both quote marks,
    // command substitution and a newline. A command that did run would leave a file whose name
    // starts with injected.
    const QStringList folderNames = {
        u"with space"_qs,
        u"single ' and double \" quotes"_qs,
        u"$(touch injected-dollar)"_qs,
        u"`touch injected-backtick`"_qs,
        u"new\nline; touch injected-newline"_qs,
        u"${HOME} $IFS ; & | < > * ? ~ \\ ! # 'end"_qs,
        u"Ünïcödé"_qs,
    };
    const QString settingsFolder = dir.filePath(u"settings/"_qs);
    ASSERT_TRUE(QDir().mkpath(settingsFolder));

    std::vector<std::unique_ptr<QProcess>> runs;
    QStringList programs;
    for (qsizetype i = 0; i < folderNames.size(); ++i) {
        // The numbered parent, p0 for the first name, ties a program to its own script folder s0
        // and its record file record0.
        const QString folder = dir.filePath(u"p%1/"_qs.arg(i) + folderNames.at(i));
        ASSERT_TRUE(QDir().mkpath(folder)) << i;
        const QString program = folder + u"/amp'elora $(x)"_qs;
        const QString record = dir.filePath(u"record%1"_qs.arg(i));
        // The program writes its own path, a bar and its argument count, so a correct start
        // records the full path followed by |0. A path split at a space would change both parts.
        writeBytes(program, "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > '"
                                + QFile::encodeName(record) + "'\n");
        // The script's exec needs the execute bit, and the interpreter named in the first line
        // needs to read the file.
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        programs << program;

        const QString scriptFolder = dir.filePath(u"s%1/"_qs.arg(i));
        ASSERT_TRUE(QDir().mkpath(scriptFolder));
        const QString script = WriteRestartScript(scriptFolder, QFile::encodeName(program));
        auto run = std::make_unique<QProcess>();
        // A relative touch would create its file here, where the check for start.sh as the sole
        // file finds it.
        run->setWorkingDirectory(scriptFolder);
        run->start(u"/bin/sh"_qs, {script});
        // The runs overlap on purpose: each script sleeps for a second first, so seven in a row
        // would take at least seven seconds. Holding them by pointer keeps each process alive
        // until it is waited for below.
        runs.push_back(std::move(run));
    }
    for (qsizetype i = 0; i < folderNames.size(); ++i) {
        QProcess &run = *runs.at(static_cast<std::size_t>(i));
        ASSERT_TRUE(run.waitForFinished(30000)) << i;
        EXPECT_EQ(run.exitCode(), 0) << i << run.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(readBytes(dir.filePath(u"record%1"_qs.arg(i)))),
                  programs.at(i) + u"|0"_qs)
            << i;
    }
    // Nothing was created by a command hidden in a path, wherever it would have run.
    for (const QString &folder : {dir.path()}) {
        QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
        for (const QString &entry : QDir(folder).entryList(all))
            EXPECT_FALSE(entry.startsWith(u"injected"_qs)) << entry.toStdString();
    }
    for (qsizetype i = 0; i < folderNames.size(); ++i) {
        EXPECT_EQ(QDir(dir.filePath(u"s%1"_qs.arg(i))).entryList(QDir::Files),
                  QStringList({u"start.sh"_qs}))
            << i;
    }
}

TEST_F(RestartScriptTest, ReplacesAnOldScriptAndNamesTheFileItCannotWrite)
{
    const QString folder = dir.path() + u'/';
    // The old text is longer than the new script, so bytes left over from it would show in the
    // comparison.
    writeBytes(folder + u"start.sh"_qs, "old script, longer than the new one ......................"
                                        "...................................................\n");
    EXPECT_EQ(WriteRestartScript(folder, QByteArrayLiteral("/usr/bin/ampelora")),
              folder + u"start.sh"_qs);
    EXPECT_EQ(readBytes(folder + u"start.sh"_qs),
              RestartScript(QByteArrayLiteral("/usr/bin/ampelora")));

    const QString readOnly = dir.filePath(u"read-only/"_qs);
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // Without the write bit no file can be created in the folder, provided the tests run as a user
    // whom permissions bind. Read and execute stay, so that the final check can still list the
    // folder.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    try {
        WriteRestartScript(readOnly, QByteArrayLiteral("/usr/bin/ampelora"));
        ADD_FAILURE() << "a read-only folder took the script";
    } catch (const SystemError &error) {
        EXPECT_TRUE(error.message().contains(readOnly + u"start.sh"_qs)) << error.what();
        // The first letter is left out so that the match holds for either case of it.
        EXPECT_TRUE(error.message().contains(u"ermission denied"_qs)) << error.what();
    }
    EXPECT_TRUE(QDir(readOnly).isEmpty());
}

TEST_F(RestartScriptTest, ALinkPlantedInTheSettingsFolderIsReplacedNeverWrittenThrough)
{
    const QString folder = dir.path() + u'/';
    const struct
    {
        QString name;
        std::function<void()> write;
    } files[] = {
        {u"start.sh"_qs,
         [&] { WriteRestartScript(folder, QByteArrayLiteral("/usr/bin/ampelora")); }},
        {u"language.txt"_qs, [&] { SetLanguageFile(folder, u"German.lang.txt"_qs); }},
    };
    for (const auto &file : files) {
        // The link aims at a file of the user's, which the program must never overwrite or run.
        const QString victim = dir.filePath(u"victim-"_qs + file.name);
        writeBytes(victim, "the user's own file");
        // The link stands where the program will write, so opening that name for writing would
        // follow it and overwrite the victim.
        ASSERT_TRUE(QFile::link(victim, folder + file.name));

        file.write();

        // Both checks are needed: the name must now be a file of its own, and the victim must keep
        // its bytes.
        EXPECT_FALSE(QFileInfo(folder + file.name).isSymLink()) << file.name.toStdString();
        EXPECT_EQ(readBytes(victim), "the user's own file") << file.name.toStdString();
    }
    // The second pass stored this name, so reading it back shows that the replaced file is a
    // working setting.
    EXPECT_EQ(StoredLanguageFile(folder), u"German.lang.txt"_qs);
}

} // namespace
