/*
 * Keeps charge samples in a text file, one to a line, with the recent ones in memory as well.
 * load() chooses the file, fills the memory and repairs what it finds; addSample() then appends,
 * and rewrite() drops samples that are too old. An empty m_file means that the history lives in
 * memory alone. Failures to append or rewrite are logged and leave the samples in memory as they
 * are, so load() should run before the first addSample().
 */
#include "chargehistory.h"

#include "base/appversion.h"
#include "base/programfolders.h"
#include "base/programlog.h"
#include "platform/smallfile.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace {

using State = platform::BatteryDetails::State;

constexpr qint64 SamplesPerDay = 24 * 60;
// The least time between the rewrites that a long file calls for, measured by the samples' times.
constexpr qint64 RewriteIntervalSeconds = 3600;
// A week of samples with a day to spare is far below this; a bigger file is none of ours.
constexpr qint64 LargestFile = 4 * 1024 * 1024;

// These letters are the file format: changing one makes lines already stored count as damaged or
// read as another state. Every State needs an entry, because sampleLine() uses the one it finds
// without checking for the end.
constexpr std::array<std::pair<State, char>, 5> StateLetters{{
    {State::Unknown, 'U'},
    {State::Charging, 'C'},
    {State::Discharging, 'D'},
    {State::NotCharging, 'N'},
    {State::Full, 'F'},
}};

// from_chars stops at the first character that does not fit, so the whole field must be used up:
// "85" is a number, "85x" and an empty field are not. It also ignores the locale.
template <typename Number>
bool parseNumber(const QByteArray &field, Number &value)
{
    const char *end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    return error == std::errc() && stop == end;
}

bool parseLine(QByteArrayView text, ChargeSample &sample)
{
    // Splitting keeps empty parts, so a doubled space gives five fields and the line is refused.
    const QList<QByteArray> fields = text.toByteArray().split(' ');
    if (fields.size() != 4 || !parseNumber(fields[0], sample.time) || sample.time <= 0)
        return false;
    sample.percent.reset();
    if (fields[1] != "-") {
        int percent = 0;
        if (!parseNumber(fields[1], percent) || percent < 0 || percent > 100)
            return false;
        sample.percent = percent;
    }
    // The length is checked too, or "CD" would be read as charging.
    const auto letter = std::ranges::find_if(StateLetters, [&fields](const auto &entry) {
        return fields[2].size() == 1 && fields[2].front() == entry.second;
    });
    if (letter == StateLetters.end())
        return false;
    sample.state = letter->first;
    sample.powerW.reset();
    if (fields[3] != "-") {
        bool ok = false;
        const double power = fields[3].toDouble(&ok);
        if (!ok || !(power >= 0) || power > 1000)
            return false;
        sample.powerW = power;
    }
    return true;
}

} // namespace

namespace ChargeHistoryFile {

// Both written and looked for at the start of a file. With a different header, existing files
// would no longer be recognised, and load() would move them aside.
QByteArray headerLine()
{
    return QByteArrayLiteral("# Ampelora charge history 1\n");
}

QByteArray sampleLine(const ChargeSample &sample)
{
    const char state =
        std::ranges::find(StateLetters, sample.state, &std::pair<State, char>::first)->second;
    // A sample at 1700000000 with 85 %, discharging at 12.5 W, becomes "1700000000 85 D 12.50"; an
    // unknown charge or power is a "-". Power is rounded to two decimals, so it may read back
    // slightly different.
    return QByteArray::number(sample.time) + ' '
           + (sample.percent ? QByteArray::number(*sample.percent) : QByteArray("-")) + ' ' + state
           + ' ' + (sample.powerW ? QByteArray::number(*sample.powerW, 'f', 2) : QByteArray("-"))
           + '\n';
}

bool parseSamples(QByteArrayView text, std::vector<ChargeSample> &samples, qsizetype *damagedLines)
{
    // Only a wrong header fails the whole text, and samples is then left untouched. A bad line
    // after it is counted and skipped, so one damaged line does not cost the rest of the history.
    const QByteArray expected = headerLine();
    if (!text.startsWith(expected))
        return false;
    text = text.sliced(expected.size());
    samples.clear();
    qsizetype damaged = 0;
    while (!text.isEmpty()) {
        // An unfinished last line is neither read nor counted as damaged; load() notices it by the
        // missing line end.
        const qsizetype end = text.indexOf('\n');
        if (end < 0)
            break; // cut short by a crash while appending
        ChargeSample sample;
        if (parseLine(text.first(end), sample))
            samples.push_back(sample);
        else
            ++damaged;
        text = text.sliced(end + 1);
    }
    if (damagedLines)
        *damagedLines = damaged;
    return true;
}

} // namespace ChargeHistoryFile

QString ChargeHistory::userFilePath()
{
    const AppNames names = BuiltInAppNames();
    return UserStateFile(names.company, names.product, u"charge-history.txt"_qs);
}

namespace {

// The window leaves out a sample exactly RecentSeconds old and takes in one at now. Samples later
// than now, as after the clock was set back, are left out too.
std::vector<ChargeSample> recentOf(const std::vector<ChargeSample> &samples, qint64 now)
{
    std::vector<ChargeSample> recent;
    for (const ChargeSample &sample : samples) {
        if (sample.time > now - ChargeHistory::RecentSeconds && sample.time <= now)
            recent.push_back(sample);
    }
    return recent;
}

// The files that may hold the history at path: where a damaged one cannot be moved aside, the
// history goes on in the spare beside it ("charge-history-2.txt"), never in the damaged one.
std::array<QString, 2> historyFiles(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    // For "charge-history.txt" this is 18 - 3 - 1 = 14, the place just before the dot. Without a
    // suffix the "-2" goes at the end.
    const qsizetype nameEnd = suffix.isEmpty() ? path.size() : path.size() - suffix.size() - 1;
    return {path, QString(path).insert(nameEnd, u"-2"_qs)};
}

// False when the file is missing or no history.
bool samplesOf(const platform::SmallFileContents &file, std::vector<ChargeSample> &samples,
               qsizetype *damagedLines = nullptr)
{
    return file.exists && file.failure.isEmpty()
           && ChargeHistoryFile::parseSamples(file.bytes, samples, damagedLines);
}

// Kept for whoever wants to look, under a name that no earlier one has; false when it stays where
// it is.
bool moveAside(const QString &path, const QString &failure)
{
    const QString file = QDir::toNativeSeparators(path);
    const QString reason = failure.isEmpty() ? u"it holds no charge history"_qs : failure;
    try {
        const QString aside = platform::moveAsideToFreeName(path, path + u".damaged"_qs);
        qCWarning(lcInsight).noquote()
            << logLine(u"The charge history %1 is damaged (%2); it is kept as %3 and a new one is "
                       u"started."_qs.arg(file, reason, QDir::toNativeSeparators(aside)));
        return true;
    } catch (const SystemError &error) {
        qCWarning(lcInsight).noquote() << logLine(
            u"The charge history %1 is damaged (%2) and cannot be moved aside (%3); it is "
            u"left as it is."_qs.arg(file, reason, error.message()));
        return false;
    }
}

} // namespace

// Looks through the files in the same order as load() but changes none of them: nothing is moved
// aside, repaired or logged here.
std::vector<ChargeSample> ChargeHistory::readRecent(const QString &path, qint64 now)
{
    for (const QString &file : historyFiles(path)) {
        std::vector<ChargeSample> samples;
        if (samplesOf(platform::readSmallFile(file, LargestFile), samples))
            return recentOf(samples, now);
    }
    return {};
}

ChargeHistory::ChargeHistory(QString path)
    : m_path(std::move(path))
    , m_file(m_path)
{
}

void ChargeHistory::load(qint64 now)
{
    // Everything is reset first, so that a second load does not mix with the state of an earlier
    // one.
    m_recent.clear();
    m_linesInFile = 0;
    m_lastRewrite.reset();
    m_appendFailed = false;
    m_file.clear();
    // The history is in the first of its files that holds one, or starts in the first one free.
    QString freeFile;
    platform::SmallFileContents file;
    std::vector<ChargeSample> samples;
    qsizetype damagedLines = 0;
    for (const QString &name : historyFiles(m_path)) {
        platform::removeInterruptedReplaces(name, platform::LinkHandling::ReplaceLink);
        file = platform::readSmallFile(name, LargestFile);
        if (samplesOf(file, samples, &damagedLines)) {
            m_file = name;
            break;
        }
        // A name is free when nothing is there or when the damaged file was moved away, and the
        // first such name is kept. The search still goes on to the spare, so a history there is
        // continued even when the first file is missing. moveAside() stands before the check of
        // freeFile, so that a damaged spare is moved as well.
        if ((!file.exists || moveAside(name, file.failure)) && freeFile.isEmpty())
            freeFile = name;
    }
    if (m_file.isEmpty()) {
        m_file = freeFile;
        if (m_file.isEmpty()) {
            qCWarning(lcInsight).noquote()
                << logLine(u"No file can hold the charge history %1; it is kept in memory."_qs.arg(
                       QDir::toNativeSeparators(m_path)));
        }
        return;
    }
    // Damaged lines are not in this count; the rewrite below removes them from the file.
    m_linesInFile = qint64(samples.size());
    m_recent = recentOf(samples, now);
    if (damagedLines > 0) {
        qCWarning(lcInsight).noquote()
            << logLine(u"The charge history %1 has damaged lines (%2); they are left out."_qs.arg(
                   QDir::toNativeSeparators(m_file), QString::number(damagedLines)));
    }
    // A line torn by a crash goes before anything is appended to it, which would damage the file.
    const bool torn = !file.bytes.endsWith('\n');
    // Samples are appended as they come, so the first one normally is the oldest and tells whether
    // anything has outlived KeptSeconds.
    if (torn || damagedLines > 0 || (!samples.empty() && samples.front().time <= now - KeptSeconds))
        rewrite(now);
}

void ChargeHistory::addSample(const ChargeSample &sample)
{
    // Memory comes before the file, so recent() has the sample even when the file cannot be
    // written.
    m_recent.push_back(sample);
    const auto recentStart = std::ranges::find_if(m_recent, [&sample](const ChargeSample &kept) {
        return kept.time > sample.time - RecentSeconds;
    });
    m_recent.erase(m_recent.begin(), recentStart);
    // After a failed append the end of the file is checked before the next attempt, and again each
    // time until an append succeeds. If it cannot be put right, this sample stays in memory alone.
    if (m_file.isEmpty() || (m_appendFailed && !endsInWholeLine(sample.time)))
        return;
    try {
        // The folder may not exist yet on the first run, or may have been removed since.
        QDir().mkpath(QFileInfo(m_file).path());
        // A file removed meanwhile starts again with its header.
        platform::appendToSmallFile(m_file, !QFileInfo::exists(m_file)
                                                ? ChargeHistoryFile::headerLine()
                                                      + ChargeHistoryFile::sampleLine(sample)
                                                : ChargeHistoryFile::sampleLine(sample));
        m_appendFailed = false;
        ++m_linesInFile;
    } catch (const SystemError &error) {
        m_appendFailed = true;
        qCWarning(lcInsight).noquote() << logLine(u"Cannot add to the charge history %1: %2"_qs.arg(
            QDir::toNativeSeparators(m_file), error.message()));
        return;
    }
    // However many samples the file holds within the week, each rewrite costs a sync of all of it.
    const bool rewriteDue =
        !m_lastRewrite || qAbs(sample.time - *m_lastRewrite) >= RewriteIntervalSeconds;
    // The day to spare lets old lines go in batches. With a week kept, the limit is 10080 + 1440 =
    // 11520 lines; without the margin, nearly every new sample would soon call for a rewrite. The
    // difference in time is taken as absolute, so a clock set back by an hour or more does not
    // hold the rewrite off.
    if (m_linesInFile > KeptSeconds / 60 + SamplesPerDay && rewriteDue)
        rewrite(sample.time);
}

// A sample is never joined to the part of a line that a failed append left: that part goes first.
bool ChargeHistory::endsInWholeLine(qint64 now)
{
    // A file that can be read and is empty or ends in a line end needs nothing more. Otherwise the
    // answer is whether the rewrite succeeded.
    const platform::SmallFileContents file = platform::readSmallFile(m_file, LargestFile);
    return (file.failure.isEmpty() && (file.bytes.isEmpty() || file.bytes.endsWith('\n')))
           || rewrite(now);
}

bool ChargeHistory::rewrite(qint64 now)
{
    // Set before the attempt, so that a failing rewrite also waits for the interval in addSample()
    // instead of being tried with each sample. endsInWholeLine() and load() do not wait for it.
    m_lastRewrite = now;
    // Starts from the file and not from m_recent, which holds just the samples within
    // RecentSeconds; writing those back would lose the older ones still to be kept.
    const platform::SmallFileContents file = platform::readSmallFile(m_file, LargestFile);
    std::vector<ChargeSample> samples;
    if (!file.failure.isEmpty() || !ChargeHistoryFile::parseSamples(file.bytes, samples))
        return false; // the next load deals with it
    QByteArray kept = ChargeHistoryFile::headerLine();
    qint64 lines = 0;
    for (const ChargeSample &sample : samples) {
        // Only parsed samples are written back, which is how damaged lines and a torn end
        // disappear.
        if (sample.time > now - KeptSeconds) {
            kept += ChargeHistoryFile::sampleLine(sample);
            ++lines;
        }
    }
    try {
        platform::replaceSmallFile(m_file, kept, platform::LinkHandling::ReplaceLink);
        // Updated after the replacement has succeeded, so that after a failure the count still
        // belongs to the old file.
        m_linesInFile = lines;
        return true;
    } catch (const SystemError &error) {
        qCWarning(lcInsight).noquote()
            << logLine(u"Cannot rewrite the charge history %1: %2"_qs.arg(
                   QDir::toNativeSeparators(m_file), error.message()));
        return false;
    }
}
