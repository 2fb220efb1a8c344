/*
 * Tests how the locale variables become Windows language ids and a locale name such as de-DE. The
 * table passes made-up environments to UserInterfaceLanguageIds and LocaleNameFor, and the last
 * test reads the variables of the process itself. The two results follow different rules: LANGUAGE
 * affects the ids but not the name, and a region without an id of its own falls back to its
 * language's id. Where there is no usable locale, the name is xx.
 */
#include "lang/languageids.h"
#include "lang/localename.h"
#include "tests/qtprint.h"
#include "tests/testfolders.h"

#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct LocaleCase
{
    const char *name;
    LocaleEnvironment environment; // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    // No value means that the list of ids is empty, as for the C locale or Esperanto.
    std::optional<quint16> languageId;
    QString localeName;
};

void PrintTo(const LocaleCase &localeCase, std::ostream *out)
{
    *out << localeCase.name;
}

class UserLocale : public testing::TestWithParam<LocaleCase>
{
};

// With LANGUAGE eo:nl_BE and LANG en_US.UTF-8, eo has no id and is skipped, so the first id is
// 2067 for nl_BE, while the name stays en-US. LANGUAGE is ignored when the locale is C or unset,
// but not when it is C.UTF-8. Among the others LC_ALL comes before LC_MESSAGES, and that before
// LANG.
TEST_P(UserLocale, GivesTheLanguageIdAndTheLocaleName)
{
    const LocaleCase &locale = GetParam();
    const QList<quint16> ids = UserInterfaceLanguageIds(locale.environment);
    // Checked for emptiness first because QList::first() must not be called on an empty list.
    EXPECT_EQ(ids.isEmpty() ? std::nullopt : std::optional<quint16>(ids.first()),
              locale.languageId);
    EXPECT_EQ(LocaleNameFor(locale.environment), locale.localeName);
}

LocaleEnvironment lang(const QString &value)
{
    // The members are filled by position, so LANG has to stay the fourth.
    return {{}, {}, {}, value};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, UserLocale,
    testing::Values(
        LocaleCase{"German", lang(u"de_DE.UTF-8"_qs), 1031, u"de-DE"_qs},
        LocaleCase{"Austrian", lang(u"de_AT.UTF-8"_qs), 3079, u"de-AT"_qs},
        LocaleCase{"Swiss", lang(u"de_CH.UTF-8"_qs), 2055, u"de-CH"_qs},
        LocaleCase{"LanguageAlone", lang(u"de"_qs), 1031, u"de-DE"_qs},
        LocaleCase{"RegionNotListed", lang(u"de_BE.UTF-8"_qs), 1031, u"de-BE"_qs},
        LocaleCase{"RegionNoLocaleHas", lang(u"de_XX.UTF-8"_qs), 1031, u"xx"_qs},
        LocaleCase{"LanguageNotListed", lang(u"eo.UTF-8"_qs), std::nullopt, u"eo-001"_qs},
        LocaleCase{"Brazil", lang(u"pt_BR.UTF-8"_qs), 1046, u"pt-BR"_qs},
        LocaleCase{"Portugal", lang(u"pt_PT.UTF-8"_qs), 2070, u"pt-PT"_qs},
        LocaleCase{"ChinaAndTaiwan", lang(u"zh_TW.UTF-8"_qs), 1028, u"zh-TW"_qs},
        LocaleCase{"China", lang(u"zh_CN.GB18030"_qs), 2052, u"zh-CN"_qs},
        LocaleCase{"LatinAmerica", lang(u"es_419.UTF-8"_qs), 22538, u"es-419"_qs},
        LocaleCase{"Modifier", lang(u"ca_ES.UTF-8@valencia"_qs), 1027, u"ca-ES"_qs},
        LocaleCase{"Bcp47Form", lang(u"tr-TR"_qs), 1055, u"tr-TR"_qs},
        LocaleCase{"CLocale", lang(u"C"_qs), std::nullopt, u"xx"_qs},
        LocaleCase{"PosixLocale", lang(u"POSIX"_qs), std::nullopt, u"xx"_qs},
        LocaleCase{"Unset", {}, std::nullopt, u"xx"_qs},
        LocaleCase{"Garbage", lang(u"../../etc"_qs), std::nullopt, u"xx"_qs},
        LocaleCase{"LanguageListFirst", {u"fr:en"_qs, {}, {}, u"en_US.UTF-8"_qs}, 1036, u"en-US"_qs},
        LocaleCase{"LanguageListSkipsUnknown", {u"eo:nl_BE"_qs, {}, {}, u"en_US.UTF-8"_qs}, 2067, u"en-US"_qs},
        LocaleCase{"LanguageIgnoredInC", {u"fr"_qs, {}, {}, u"C"_qs}, std::nullopt, u"xx"_qs},
        LocaleCase{"LanguageIgnoredWithoutLocale", {u"fr"_qs, {}, {}, {}}, std::nullopt, u"xx"_qs},
        LocaleCase{"LanguageWithCUtf8", {u"fr"_qs, {}, {}, u"C.UTF-8"_qs}, 1036, u"xx"_qs},
        LocaleCase{"LcAllFirst", {{}, u"ja_JP.UTF-8"_qs, u"it_IT.UTF-8"_qs, u"de_DE.UTF-8"_qs}, 1041,
                   u"ja-JP"_qs},
        LocaleCase{"LcMessagesBeforeLang", {{}, {}, u"it_IT.UTF-8"_qs, u"de_DE.UTF-8"_qs}, 1040,
                   u"it-IT"_qs},
        LocaleCase{"LcAllC", {{}, u"C"_qs, {}, u"de_DE.UTF-8"_qs}, std::nullopt, u"xx"_qs}),
    [](const testing::TestParamInfo<LocaleCase> &info) { return std::string(info.param.name); });
// clang-format on

// The update check asks on its worker thread, reading the process's own variables.
TEST(CurrentLocaleName, ReadsTheProcessEnvironmentOnAnyThread)
{
    const ScopedFolderVariable language("LANGUAGE", QString());
    // LC_ALL outranks LC_MESSAGES and LANG, so whatever the process running the test has in those
    // does not matter.
    const ScopedFolderVariable all("LC_ALL", u"pl_PL.UTF-8"_qs);
    EXPECT_EQ(CurrentLocaleName(), u"pl-PL"_qs);

    QString onWorker;
    // QThread::create returns a thread that is not yet running and belongs to the caller. The
    // lambda writes to onWorker by reference, which is declared first and so outlives the thread
    // object.
    std::unique_ptr<QThread> worker(
        QThread::create([&onWorker] { onWorker = CurrentLocaleName(); }));
    worker->start();
    // Once wait() has returned true the thread has finished, so onWorker can be read without a
    // lock.
    ASSERT_TRUE(worker->wait());
    EXPECT_EQ(onWorker, u"pl-PL"_qs);
}

} // namespace
