#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// An executable's path, in the two forms the program needs: a path is bytes, which Qt's strings
// cannot always hold.
struct ProgramPath
{
    // Exactly as the file system names the file: what goes into files and commands that outlive
    // this run (the autostart entry, the restart script).
    QByteArray bytes;
    // A path by which Qt opens the file and its neighbours during this run: the bytes as text, or,
    // where they are not valid UTF-8, the same file reached through its folder, which this process
    // holds open.
    QString path;

    // A path Qt's strings hold as it is.
    static ProgramPath fromText(const QString &path);
};

// This program's executable, as the system knows it; works before Qt's application object
// exists. Empty when the system cannot tell.
ProgramPath runningProgram();

} // namespace platform
