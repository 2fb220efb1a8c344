#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A folder of the process's own for the files a harness writes, removed at exit. It lies in
// memory when the system offers /dev/shm: a save syncs its file to the disk, which would cost
// far more than the code under test.
inline QString ScratchFolder()
{
    static const QTemporaryDir folder(
        (QDir(u"/dev/shm"_qs).exists() ? u"/dev/shm"_qs : QDir::tempPath())
        + u"/ampelora-fuzz-XXXXXX"_qs);
    return folder.path();
}
