#pragma once

#include <QFile>
#include <QString>

#include <utility>

// Points an environment variable (such as XDG_CONFIG_HOME) at a folder while the object lives.
class ScopedFolderVariable
{
public:
    ScopedFolderVariable(const char *name, const QString &path)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_saved(qgetenv(name))
    {
        qputenv(m_name, QFile::encodeName(path));
    }
    ~ScopedFolderVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    Q_DISABLE_COPY_MOVE(ScopedFolderVariable)

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_saved;
};

// Makes a folder read-only while the object lives. A privileged user writes there anyway, so
// tests ask stopsWriting() first.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(QString path)
        : m_path(std::move(path))
        , m_saved(QFile::permissions(m_path))
    {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
    ~ReadOnlyFolder() { QFile::setPermissions(m_path, m_saved); }
    Q_DISABLE_COPY_MOVE(ReadOnlyFolder)

    bool stopsWriting() const
    {
        QFile probe(m_path + u"/probe"_qs);
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    QString m_path;
    QFileDevice::Permissions m_saved;
};
