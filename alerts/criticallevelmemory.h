#pragma once

#include <QString>
#include <QtGlobal>

// What the critical level's rule did in this discharge, for the program's next run: a countdown
// the user cancelled, or the action taken, holds until mains power, so that a restart (a change
// of language, the autostart after a reboot) neither counts down again nor acts a second time.
// Kept as one line in a small file; a memory older than a day, or older than the last mains
// power the charge history shows, is no longer this discharge's.
class CriticalLevelMemory final
{
public:
    static constexpr qint64 KeptSeconds = 24 * 3600;
    // Its one line fits many times over; anything larger is not this file.
    static constexpr qint64 LargestFile = 64;

    // critical-level.txt in the program's state folder, beside the charge history.
    static QString userFilePath();

    // historyPath: the charge history, whose samples tell when the machine was last on mains.
    CriticalLevelMemory(QString path, QString historyPath);

    // Whether the rule was left done for this discharge, as of now (seconds since the epoch).
    bool heldDisarmed(qint64 now);
    // The rule is done for this discharge since now. A failure is logged.
    void rememberDisarmed(qint64 now);
    // Mains power: nothing to hold any more.
    void forget();

private:
    const QString m_path;
    const QString m_historyPath;
    bool m_remembered = false; // the file is there, as far as this run knows
};
