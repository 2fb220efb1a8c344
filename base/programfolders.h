#pragma once

#include <QString>

// The folder of settings.ini, ending in '/'. Set once at start-up.
extern QString SettingsFolder;

// The program's folder among the user's settings: the user's settings folder + company + product,
// without a trailing separator. Not created here.
QString UserProgramFolder(const QString &company, const QString &product);

// The program's own folder when a file can be created in it (a portable installation), else
// UserProgramFolder, created when missing.
QString ChooseSettingsFolder(const QString &programFolder, const QString &company,
                             const QString &product);
