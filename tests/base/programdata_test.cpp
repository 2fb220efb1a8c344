/*
 * Checks which path programDataFile() answers when given the program's own path and the name of a
 * data file. Each row of a table describes a small tree; the loop builds it in a fresh temporary
 * folder, asks for one name and compares the answer with a path in that same folder. The files
 * hold nothing, so only their places decide the result. When no place has the file, the answer is
 * still a path, the one beside the program.
 */
#include "base/programfolders.h"
#include "tests/qtprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Layout
{
    const char *what;
    QStringList files;  // made below a fresh folder; a trailing '/' makes a folder
    QString executable; // the program's path in that folder
    QString name;       // the data file asked for
    QString expected;   // the answer, relative to the folder: a clean path, shown to the user
};

// Returns void because ASSERT_TRUE leaves the function it stands in with a plain return.
void make(const QString &root, const QString &path)
{
    const QString full = root + u'/' + path;
    if (path.endsWith(u'/')) {
        ASSERT_TRUE(QDir().mkpath(full)) << full.toStdString();
        return;
    }
    // QFile::open() creates no folders, so the parents come first: usr/bin for usr/bin/ampelora.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(full).absolutePath()));
    QFile file(full);
    // Opening for writing already creates the file; it stays empty and is closed when the function
    // ends.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << full.toStdString();
}

TEST(ProgramDataTest, FoundBesideTheProgramFirstThenInTheInstalledTree)
{
    // clang-format off
    const Layout layouts[] = {
        {"portable folder", {u"app/ampelora"_qs, u"app/sound-low.mp3"_qs},
         u"app/ampelora"_qs, u"sound-low.mp3"_qs, u"app/sound-low.mp3"_qs},
        {"installed tree", {u"usr/bin/ampelora"_qs, u"usr/share/ampelora/sound-low.mp3"_qs},
         u"usr/bin/ampelora"_qs, u"sound-low.mp3"_qs, u"usr/share/ampelora/sound-low.mp3"_qs},
        {"a copy beside the program wins over the installed one",
         {u"usr/bin/ampelora"_qs, u"usr/bin/sound-full.mp3"_qs,
          u"usr/share/ampelora/sound-full.mp3"_qs},
         u"usr/bin/ampelora"_qs, u"sound-full.mp3"_qs, u"usr/bin/sound-full.mp3"_qs},
        {"missing everywhere: named beside the program", {u"usr/bin/ampelora"_qs, u"usr/share/ampelora/"_qs},
         u"usr/bin/ampelora"_qs, u"sound-low.mp3"_qs, u"usr/bin/sound-low.mp3"_qs},
        {"each file on its own: the other one is installed",
         {u"usr/bin/ampelora"_qs, u"usr/bin/sound-low.mp3"_qs, u"usr/share/ampelora/sound-full.mp3"_qs},
         u"usr/bin/ampelora"_qs, u"sound-full.mp3"_qs, u"usr/share/ampelora/sound-full.mp3"_qs},
        {"another program's data does not count",
         {u"usr/bin/ampelora"_qs, u"usr/share/other/sound-low.mp3"_qs, u"usr/share/sound-low.mp3"_qs},
         u"usr/bin/ampelora"_qs, u"sound-low.mp3"_qs, u"usr/bin/sound-low.mp3"_qs},
        {"the installed tree is one level up, not two",
         {u"opt/x/bin/ampelora"_qs, u"opt/share/ampelora/sound-low.mp3"_qs},
         u"opt/x/bin/ampelora"_qs, u"sound-low.mp3"_qs, u"opt/x/bin/sound-low.mp3"_qs},
        {"a folder of data files", {u"usr/bin/ampelora"_qs, u"usr/share/ampelora/Languages/"_qs},
         u"usr/bin/ampelora"_qs, u"Languages"_qs, u"usr/share/ampelora/Languages"_qs},
        {"a file in a data subfolder",
         {u"usr/bin/ampelora"_qs, u"usr/share/ampelora/Languages/de.lng"_qs},
         u"usr/bin/ampelora"_qs, u"Languages/de.lng"_qs, u"usr/share/ampelora/Languages/de.lng"_qs},
    };
    // clang-format on
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.what);
        // A folder for each row, removed when the row ends, so files of one row cannot answer for
        // the next.
        const QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (const QString &file : layout.files)
            make(folder.path(), file);

        // This compares text, so an answer such as usr/bin/../share/ampelora/sound-low.mp3 would
        // fail although it leads to the same file.
        EXPECT_EQ(programDataFile(folder.filePath(layout.executable), layout.name),
                  folder.filePath(layout.expected));
    }
}

} // namespace
