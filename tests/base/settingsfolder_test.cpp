#include "base/programfolders.h"

#include "tests/qtprint.h"
#include "tests/testfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

enum class ProgramFolderState { Writable, LeftoverProbe, ReadOnly };

struct FolderCase
{
    const char *name;
    ProgramFolderState state;
    bool trailingSeparator;
    bool expectProgramFolder;
};

// One test per case, so that a case skipped for lack of permissions leaves the others counted.
class ChooseSettingsFolderTest : public testing::TestWithParam<FolderCase>
{
protected:
    QTemporaryDir program;
    QTemporaryDir config;
    const ScopedFolderVariable configHome{"XDG_CONFIG_HOME", config.path()};
};

TEST_P(ChooseSettingsFolderTest, ProgramFolderWhenWritableElseUserFolder)
{
    const FolderCase &c = GetParam();
    ASSERT_TRUE(program.isValid() && config.isValid());
    const QString probePath = program.filePath(u"chk.tmp"_qs);
    const QByteArray otherProbe = "another instance";

    std::optional<ReadOnlyFolder> readOnly;
    if (c.state == ProgramFolderState::LeftoverProbe) {
        QFile probe(probePath);
        ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
        probe.write(otherProbe);
    } else if (c.state == ProgramFolderState::ReadOnly) {
        readOnly.emplace(program.path());
        if (!readOnly->stopsWriting())
            GTEST_SKIP() << "running with privileges that write into read-only folders";
    }

    const QString given = c.trailingSeparator ? program.path() + u'/' : program.path();
    const QString chosen = ChooseSettingsFolder(given, u"ZELVION"_qs, u"Ampelora"_qs);

    const QString userFolder = config.path() + u"/ZELVION/Ampelora/"_qs;
    if (c.expectProgramFolder) {
        EXPECT_EQ(chosen, program.path() + u'/');
        EXPECT_FALSE(QFileInfo::exists(config.filePath(u"ZELVION"_qs)))
            << "user folder created although unused";
    } else {
        EXPECT_EQ(chosen, userFolder);
        EXPECT_TRUE(QFileInfo(userFolder).isDir());
    }
    if (c.state == ProgramFolderState::LeftoverProbe) {
        QFile probe(probePath);
        ASSERT_TRUE(probe.open(QIODevice::ReadOnly)) << "another instance's probe was removed";
        EXPECT_EQ(probe.readAll(), otherProbe);
    } else {
        EXPECT_FALSE(QFileInfo::exists(probePath)) << "probe file left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseSettingsFolderTest,
    testing::Values(
        FolderCase{"WritableProgramFolder", ProgramFolderState::Writable, false, true},
        FolderCase{"WritableProgramFolderWithSeparator", ProgramFolderState::Writable, true, true},
        FolderCase{"ProbeLeftByAnotherInstance", ProgramFolderState::LeftoverProbe, false, false},
        FolderCase{"ReadOnlyProgramFolder", ProgramFolderState::ReadOnly, false, false}),
    [](const testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.name); });

} // namespace
