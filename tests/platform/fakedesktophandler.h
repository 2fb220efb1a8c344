#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

// Stands in for the desktop's opener (xdg-open) while the object lives: a script first on PATH
// that records each call as one line, "<number of arguments>:<arguments>", opens nothing and
// exits with exitStatus (xdg-open's 3: no handler found, as on a machine without a browser).
class FakeDesktopHandler final
{
public:
    explicit FakeDesktopHandler(int exitStatus = 0)
        : m_savedPath(qgetenv("PATH"))
    {
        const QString script = m_dir.filePath(u"xdg-open"_qs);
        QFile file(script);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\nprintf '%s:%s\\n' \"$#\" \"$*\" >> '"
                       + QFile::encodeName(recordPath()) + "'\nexit "
                       + QByteArray::number(exitStatus) + "\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_savedPath);
    }

    ~FakeDesktopHandler() { qputenv("PATH", m_savedPath); }

    Q_DISABLE_COPY_MOVE(FakeDesktopHandler)

    // The calls so far, oldest first.
    QStringList calls() const
    {
        QFile record(recordPath());
        if (!record.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(record.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The opener runs detached: waits, within a generous bound, until count calls have come.
    QStringList waitForCalls(qsizetype count) const
    {
        const QDeadlineTimer deadline(10000);
        while (calls().size() < count && !deadline.hasExpired())
            QThread::msleep(10);
        return calls();
    }

private:
    QString recordPath() const { return m_dir.filePath(u"calls.txt"_qs); }

    QTemporaryDir m_dir;
    const QByteArray m_savedPath;
};
