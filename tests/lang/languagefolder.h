#pragma once

#include "lang/languages.h"
#include "tests/scratchfiles.h"

#include <QByteArray>
#include <QDir>
#include <QString>

// A program folder of its own: the path of an executable in it (which needs not exist) and
// its "Languages" folder beside it.
class LanguageFolderTest : public ScratchFolderTest
{
protected:
    QString executablePath() const { return dir.filePath(u"ampelora"_qs); }
    QString languagesFolder() const { return dir.filePath(u"Languages"_qs); }

    void makeLanguagesFolder() const { ASSERT_TRUE(QDir().mkpath(languagesFolder())); }

    void writeLanguageFile(const QString &name, const QByteArray &bytes) const
    {
        makeLanguagesFolder();
        writeBytes(languagesFolder() + u'/' + name, bytes);
    }

    // Loads with the user's interface language that environment names.
    void load(const QString &fileName, const LocaleEnvironment &environment = {}) const
    {
        LoadLanguage(fileName, executablePath(), environment);
    }
};

inline LocaleEnvironment langVariable(const QString &lang)
{
    LocaleEnvironment environment;
    environment.lang = lang;
    return environment;
}
