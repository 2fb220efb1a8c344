/*
 * Checks where ChooseSettingsFolder() puts the settings: in the program's folder or in the user's
 * configuration folder. Each case builds a program folder below a temporary tree, places the
 * shipped data, may take away the right to write, and then asks. Data that is only in the
 * installed tree, or a folder that refuses writing, leads to the user's folder; otherwise the
 * program's folder is chosen. The answer ends with one separator, and the test for writing must
 * leave no trace.
 */
#include "base/programfolders.h"

#include "tests/qtprint.h"
#include "tests/scratchfiles.h"
#include "tests/testfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Where the program's shipped data is: beside it (a portable folder), in ../share/ampelora (an
// installed tree), both, or nowhere (a bare program).
enum class Data { Beside, Installed, Both, None };

struct FolderCase
{
    const char *name;
    Data data;
    bool readOnly;
    bool leftoverProbe; // a chk.tmp from an earlier run or another instance
    bool trailingSeparator;
    bool expectProgramFolder;
};

// One test per case, so that a case skipped for lack of permissions leaves the others counted.
class ChooseSettingsFolderTest : public testing::TestWithParam<FolderCase>
{
protected:
    QTemporaryDir tree;
    QTemporaryDir config;
    // Points the user's configuration at a temporary folder, so the real one stays untouched. It
    // must be declared after config, whose path it needs.
    const ScopedFolderVariable configHome{"XDG_CONFIG_HOME", config.path()};
};

// The steps depend on their order: files are placed first, then listed, and only then is the
// folder locked, since nothing could be added afterwards.
TEST_P(ChooseSettingsFolderTest, PortableFolderWhenWritableElseUserFolder)
{
    const FolderCase &c = GetParam();
    ASSERT_TRUE(tree.isValid() && config.isValid());
    const QString program = tree.filePath(u"bin"_qs);
    ASSERT_TRUE(QDir().mkpath(program));
    if (c.data == Data::Beside || c.data == Data::Both)
        writeBytes(program + u"/sound-low.mp3"_qs, "sound");
    if (c.data == Data::Installed || c.data == Data::Both) {
        // An empty Languages folder is enough to stand for an installed tree; no sound file is
        // needed there.
        ASSERT_TRUE(QDir().mkpath(tree.filePath(u"share/ampelora/Languages"_qs)));
    }
    if (c.leftoverProbe)
        writeBytes(program + u"/chk.tmp"_qs, "another instance");
    // Hidden entries are listed too, so a probe file with a leading dot would not go unnoticed.
    const QStringList entriesBefore = QDir(program).entryList(QDir::AllEntries | QDir::Hidden);

    std::optional<ReadOnlyFolder> readOnly;
    if (c.readOnly) {
        readOnly.emplace(program);
        // Without this check a privileged run would find the folder writable and report a wrong
        // choice.
        if (!readOnly->stopsWriting())
            GTEST_SKIP() << "running with privileges that write into read-only folders";
    }

    // Given with or without a slash at the end, the same folder must give the same answer, without
    // a doubled slash.
    const QString chosen = ChooseSettingsFolder(c.trailingSeparator ? program + u'/' : program,
                                                u"ZELVION"_qs, u"Ampelora"_qs);

    const QString userFolder = config.path() + u"/ZELVION/Ampelora/"_qs;
    if (c.expectProgramFolder) {
        EXPECT_EQ(chosen, program + u'/');
        EXPECT_FALSE(QFileInfo::exists(config.filePath(u"ZELVION"_qs)))
            << "user folder created although unused";
    } else {
        // The folder has to exist on return, both levels of it, as config starts out empty.
        EXPECT_EQ(chosen, userFolder);
        EXPECT_TRUE(QFileInfo(userFolder).isDir());
    }
    // Nothing left behind, and another's probe file untouched.
    EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::Hidden), entriesBefore);
    if (c.leftoverProbe) {
        EXPECT_EQ(readBytes(program + u"/chk.tmp"_qs), "another instance");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseSettingsFolderTest,
    testing::Values(
        //         name                          data             r/o    probe  sep    program
        FolderCase{"PortableWritable",           Data::Beside,    false, false, false, true},
        FolderCase{"PortableWithSeparator",      Data::Beside,    false, false, true,  true},
        FolderCase{"PortableWithLeftoverProbe",  Data::Beside,    false, true,  false, true},
        FolderCase{"PortableReadOnly",           Data::Beside,    true,  false, false, false},
        FolderCase{"InstalledWritable",          Data::Installed, false, false, false, false},
        FolderCase{"InstalledReadOnly",          Data::Installed, true,  false, false, false},
        FolderCase{"InstalledButDataBeside",     Data::Both,      false, false, false, true},
        FolderCase{"BareProgramWritable",        Data::None,      false, false, false, true},
        FolderCase{"BareProgramReadOnly",        Data::None,      true,  false, false, false}),
    [](const testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.name); });
// clang-format on

} // namespace
