#pragma once

#include <QString>

// The folder of settings.ini, ending in '/'. Set once at start-up.
extern QString SettingsFolder;

// The program's folder among the user's settings: the user's settings folder + company + product,
// without a trailing separator. Not created here.
QString UserProgramFolder(const QString &company, const QString &product);

// A file the program keeps for the user between runs (the charge history, say): name in the
// program's folder (company, product) among the user's state folders. Not created here.
QString UserStateFile(const QString &company, const QString &product, const QString &name);

// The program's own folder when it is a portable folder (the program's data beside it, or no data
// anywhere) and a file can be created in it; else UserProgramFolder, created when missing. An
// installed program (its data in ../share/ampelora) keeps its settings in the user's folder.
QString ChooseSettingsFolder(const QString &programFolder, const QString &company,
                             const QString &product);

// Where the program finds a file it ships (a sound, a language file): beside the executable when
// it is there (a portable folder), else in ../share/ampelora/ relative to the executable (an
// installed tree, wherever it was unpacked). When neither holds it, the path beside the
// executable, so that a missing file is reported where a user of the portable folder looks.
QString programDataFile(const QString &executablePath, const QString &name);
