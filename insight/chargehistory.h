#pragma once

#include "chargesample.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// The charge history: one sample a minute, appended to a small text file that keeps the last
// seven days, so that it survives restarts. A sleeping machine leaves a gap, never invented
// samples. The file is only ever appended to in whole lines or replaced whole, so that a crash
// loses at most the sample it was writing and a full disk the samples that found no room. A
// damaged line is left out; a file that is no history is kept aside under a name of its own
// (".damaged", ".damaged.1"...) and a new one started. One that cannot be moved aside is left as
// it is, and the history goes on in a spare file beside it, never in the damaged one.
class ChargeHistory final
{
public:
    static constexpr qint64 KeptSeconds = 7 * 24 * 3600;
    // What is held in memory: the details window's plot and the slope of the charge.
    static constexpr qint64 RecentSeconds = 24 * 3600;

    // The file of this user: charge-history.txt in the program's folder among the user's state
    // folders.
    static QString userFilePath();

    // The samples of the last 24 hours before now in the history at path (or in its spare file),
    // only read: none when neither holds one. For a reader beside the running program, which alone
    // writes the file.
    static std::vector<ChargeSample> readRecent(const QString &path, qint64 now);

    explicit ChargeHistory(QString path);

    // Reads the file, keeping the samples of the last seven days before now, once the files of a
    // rewrite that was killed are gone. Failures are logged and leave the history empty.
    void load(qint64 now);
    // Adds a sample at the end; once the file holds a day more than it keeps, it is rewritten
    // without the samples older than seven days, at most once an hour by the samples' times. A
    // failure is logged and the sample kept in memory.
    void addSample(const ChargeSample &sample);

    // The samples of the last 24 hours, oldest first.
    const std::vector<ChargeSample> &recent() const { return m_recent; }

private:
    bool endsInWholeLine(qint64 now);
    bool rewrite(qint64 now);

    QString m_path;
    // Where the samples go: m_path or its spare; none when neither can hold them.
    QString m_file;
    std::vector<ChargeSample> m_recent;
    qint64 m_linesInFile = 0;
    // By the samples' clock.
    std::optional<qint64> m_lastRewrite;
    // A failed append leaves part of its line behind when cutting it back fails too.
    bool m_appendFailed = false;
};

// The text form of the file, for reading and writing it. A line is "TIME PERCENT STATE POWER",
// with "-" for an unknown percent or power.
namespace ChargeHistoryFile {

QByteArray headerLine();
QByteArray sampleLine(const ChargeSample &sample);
// The samples of text in order; false when it is no history file. A damaged line is left out and
// counted in damagedLines; a last line cut short (no line break: a crash while appending) is left
// out uncounted.
bool parseSamples(QByteArrayView text, std::vector<ChargeSample> &samples,
                  qsizetype *damagedLines = nullptr);

} // namespace ChargeHistoryFile
