// Fuzzes the language files with whatever bytes a language file and LanguageCodes.csv may hold, and
// whatever the user's locale and stored choice say: loading never fails in a folder of our own, a
// text is translated only by a line of the loaded file that names it, and nothing is loaded from
// outside the Languages folder.

#include "fuzz/scratchfolder.h"

#include "lang/languages.h"
#include "lang/localeenvironment.h"
#include "platform/systemerror.h"

#include <QFile>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const QString Texts[] = {u"Yes"_qs, u"No"_qs, u"Language"_qs, u"INFO:Translated By"_qs, u""_qs};

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "language files: %s\n", what);
        std::abort();
    }
}

void write(const QString &path, const std::string &bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write a scratch file");
    file.write(bytes.data(), qint64(bytes.size()));
}

QString text(FuzzedDataProvider &input, std::size_t maximum)
{
    return QString::fromStdString(input.ConsumeRandomLengthString(maximum));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString folder = ScratchFolder() + u"/Languages"_qs;
    static const bool made = QDir().mkpath(folder);
    check(made, "cannot make the languages folder");

    FuzzedDataProvider input(data, size);
    LocaleEnvironment environment;
    environment.language = text(input, 40);
    environment.lang = text(input, 40);
    const QString chosen = text(input, 60); // as language.txt would hand it over
    write(folder + u"/German.lang.txt"_qs, input.ConsumeRandomLengthString(4096));
    write(folder + u"/LanguageCodes.csv"_qs, input.ConsumeRemainingBytesAsString());

    try {
        LoadLanguage(chosen, ScratchFolder() + u"/ampelora"_qs, environment);
    } catch (const std::exception &) {
        // A file that cannot be read is reported, and every text stays as it is: fine.
    }
    check(LanguageFile.isEmpty() || LanguageFile.startsWith(folder + u'/'),
          "a language file from outside the Languages folder");
    for (const QString &original : Texts) {
        const QString translated = TranslateString(original);
        if (LanguageFile.isEmpty()) {
            check(translated == original, "translated without a language file");
            continue;
        }
        check(translated == original
                  || LanguageLines.contains(QString(u'{' + original + u'}' + translated)),
              "a translation that no line gives");
    }
    return 0;
}
