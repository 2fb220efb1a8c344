// Fuzzes the settings file with whatever bytes settings.ini may hold and whatever value the
// program may write: opening never fails in a folder of our own, a refused value changes
// nothing, and a save keeps every value that was read and reads back the same.

#include "fuzz/scratchfolder.h"

#include "base/settingsfile.h"
#include "platform/systemerror.h"

#include <QFile>
#include <QStringList>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// A position here is also the place of the key's value in the list from readAll, so the two must
// keep the same order.
const QString Keys[] = {u"SoundLowBattery"_qs,  u"SoundFullBattery"_qs, u"MinimizeToSystemTray"_qs,
                        u"MinimizeStartup"_qs,  u"AlertFull"_qs,        u"AlertLow"_qs,
                        u"AlertFullPercent"_qs, u"AlertLowPercent"_qs};
// Handed in as the default, it tells a key that is missing from one stored with an empty value.
const QString Absent = u"\u0001absent"_qs;

// Aborts instead of throwing, so that the fuzzer stops on the input and the catch below cannot
// swallow a failure.
void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "settings file: %s\n", what);
        std::abort();
    }
}

QStringList readAll(const SettingsFile &settings)
{
    QStringList values;
    for (const QString &key : Keys)
        values.append(settings.readString(key, Absent));
    return values;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = ScratchFolder() + u"/settings.ini"_qs;
    // The folder is shared by the runs of one process, so a file left from an earlier input has to
    // go first.
    QFile::remove(path + u".bad"_qs);

    FuzzedDataProvider input(data, size);
    const QString &key = Keys[input.ConsumeIntegralInRange<std::size_t>(0, std::size(Keys) - 1)];
    const QString value = QString::fromStdString(input.ConsumeRandomLengthString(80));
    // Taken last, because it uses up the input and would leave the key and the value nothing.
    const std::string fileBytes = input.ConsumeRemainingBytesAsString();
    {
        // The block closes the file, and so flushes it, before the settings are opened from the
        // same path.
        QFile file(path);
        check(file.open(QIODevice::WriteOnly)
                  && file.write(fileBytes.data(), qint64(fileBytes.size()))
                         == qint64(fileBytes.size()),
              "cannot write the input");
    }

    SettingsFile settings(path, platform::LinkHandling::FollowLink);
    settings.open();
    const QStringList before = readAll(settings);
    // With no file left at the path, each of the eight keys must give the default.
    if (!QFile::exists(path))
        check(before == QStringList(std::size(Keys), Absent), "a file moved aside left values");

    try {
        settings.writeString(key, value);
        check(!value.contains(u'\r') && !value.contains(u'\n'), "a line break was accepted");
        QStringList expected = before;
        // Only the written key's place may differ: for AlertLow that is expected[5]. The search
        // cannot miss, as key refers to an element of Keys.
        expected[std::distance(std::begin(Keys),
                               std::find(std::begin(Keys), std::end(Keys), key))] = value;
        check(readAll(settings) == expected, "writing one key changed another");
    } catch (const AppError &) {
        check(value.contains(u'\r') || value.contains(u'\n'),
              "a value without a line break was refused");
        check(readAll(settings) == before, "a refused value changed the settings");
    }

    settings.save();
    const QByteArray saved = readBytes(path);
    SettingsFile reopened(path, platform::LinkHandling::FollowLink);
    reopened.open();
    check(QFile::exists(path), "a saved file was moved aside when read again");
    check(readAll(reopened) == readAll(settings), "a saved file reads back differently");
    reopened.save();
    // The first save may rewrite the fuzzed bytes in another form, so the second save is compared
    // with the first, not with the input.
    check(readBytes(path) == saved, "saving what was read changed the file");
    return 0;
}
