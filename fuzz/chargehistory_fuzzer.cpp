// Fuzzes the charge history's file with any bytes, loaded at any time around its samples: the text
// is a history exactly when it starts with the header, every whole line is a sample or counted as
// damaged, a sample writes a line that reads back the same, and loading leaves a file of whole
// lines that lost nothing but the samples before the week, so that the next sample gets a line of
// its own.

#include "fuzz/scratchfolder.h"

#include "insight/chargehistory.h"

#include <QFile>
#include <QLoggingCategory>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <vector>

namespace {

using State = platform::BatteryDetails::State;

constexpr qint64 Day = 24 * 3600;

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "charge history: %s\n", what);
        std::abort();
    }
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fileOf(const std::vector<ChargeSample> &samples)
{
    QByteArray text = ChargeHistoryFile::headerLine();
    for (const ChargeSample &sample : samples)
        text += ChargeHistoryFile::sampleLine(sample);
    return text;
}

std::vector<ChargeSample> within(const std::vector<ChargeSample> &samples, qint64 after,
                                 qint64 until)
{
    std::vector<ChargeSample> kept;
    std::ranges::copy_if(samples, std::back_inserter(kept), [after, until](const ChargeSample &s) {
        return s.time > after && s.time <= until;
    });
    return kept;
}

// A file of whole lines, each of them a sample.
bool isWhole(QByteArrayView text, std::vector<ChargeSample> &samples)
{
    qsizetype damagedLines = -1;
    return ChargeHistoryFile::parseSamples(text, samples, &damagedLines) && damagedLines == 0
           && text.endsWith('\n');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Every damaged file would be logged.
    QLoggingCategory::setFilterRules(u"ampelora.*=false"_qs);
    return 0;
}

// The first two bytes are when the history is loaded, in minutes from its last sample; the rest
// is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const qint64 minutes = qFromLittleEndian<qint16>(data);
    const QByteArray text(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));

    std::vector<ChargeSample> samples;
    qsizetype damagedLines = -1;
    const bool isHistory = ChargeHistoryFile::parseSamples(text, samples, &damagedLines);
    const QByteArray header = ChargeHistoryFile::headerLine();
    check(isHistory == text.startsWith(header), "the header alone tells a history");
    if (isHistory) {
        check(qsizetype(samples.size()) + damagedLines == text.sliced(header.size()).count('\n'),
              "a whole line is neither a sample nor damaged");
        std::vector<ChargeSample> reread;
        check(isWhole(fileOf(samples), reread) && fileOf(reread) == fileOf(samples),
              "a sample's line does not read back the same");
    }

    // Clear of the ends of the clock, so that the times below stay positive and in range.
    const qint64 last = samples.empty() ? 1'800'000'000 : samples.back().time;
    const qint64 now =
        std::clamp<qint64>(last, 30 * Day, std::numeric_limits<qint64>::max() / 2) + minutes * 60;
    const QString path = ScratchFolder() + u"/charge-history.txt"_qs;
    const QString aside = path + u".damaged"_qs;
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly) && file.write(text) == text.size(),
              "cannot write the input");
    }
    ChargeHistory history(path);
    history.load(now);
    if (isHistory) {
        check(history.recent() == within(samples, now - Day, now),
              "the recent samples are not the file's of the last day");
        const QByteArray loaded = readBytes(path);
        std::vector<ChargeSample> kept;
        check(isWhole(loaded, kept), "loading left a damaged or torn line");
        // Rewritten, the samples are written anew: "9.2525" as "9.25".
        check(loaded == text
                  || loaded
                         == fileOf(within(samples, now - ChargeHistory::KeptSeconds,
                                          std::numeric_limits<qint64>::max())),
              "loading dropped more than the samples before the week");
    } else {
        check(!QFile::exists(path) && readBytes(aside) == text,
              "a file that is no history was not kept aside");
        check(history.recent().empty(), "a file that is no history gave samples");
        QFile::remove(aside);
    }

    const ChargeSample next{now + 60, 50, State::Discharging, 5.0};
    history.addSample(next);
    std::vector<ChargeSample> after;
    check(isWhole(readBytes(path), after) && !after.empty() && after.back() == next,
          "the next sample has no line of its own");
    QFile::remove(path);
    return 0;
}
