#pragma once

#include <QString>
#include <QStringList>

// The variables that name the user's locale, as gettext reads them. Given as a value so that
// the rules can be applied to any settings, not only the process's own.
struct LocaleEnvironment
{
    QString language;   // LANGUAGE: a colon-separated list of preferred languages
    QString lcAll;      // LC_ALL
    QString lcMessages; // LC_MESSAGES
    QString lang;       // LANG

    // The variables of this process, read now.
    static LocaleEnvironment fromProcess();

    // The locale of messages: LC_ALL, else LC_MESSAGES, else LANG (the first that is not empty).
    QString messagesLocale() const;

    // The user's interface languages, most preferred first, as gettext takes them: the entries
    // of LANGUAGE and then the messages locale. In the C or POSIX locale, and without any
    // locale, gettext shows no translation and this list is empty.
    QStringList uiLanguages() const;
};

// The parts of a locale name such as "de_DE.UTF-8@euro", "de-DE" or "de": the language in
// lower case and the region in upper case; both empty when the name is no such locale.
struct LocaleParts
{
    QString language;
    QString region;
};
LocaleParts SplitLocaleName(QStringView name);
