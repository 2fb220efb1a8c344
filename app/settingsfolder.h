#pragma once

#include <QString>

// The folder of settings.ini, ending in '/'. Set once at start-up.
extern QString SettingsFolder;

// The program's own folder when a file can be created in it (a portable installation), else
// the user's settings folder + company + product, created when missing.
QString ChooseSettingsFolder(const QString &programFolder, const QString &company,
                             const QString &product);
