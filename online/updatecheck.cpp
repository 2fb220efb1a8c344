#include "updatecheck.h"

#include "base/appversion.h"
#include "base/programfolders.h"
#include "base/programlog.h"
#include "base/serverconfig.h"
#include "lang/localename.h"
#include "machinefacts.h"
#include "serverrequests.h"
#include "storedtext.h"

#include <QDate>
#include <QLocale>

#include <exception>

namespace {

constexpr int RequestsPerDay = 5;
constexpr int AnnouncingRequestsPerDay = 3;

const QString LastUpdateCheck = QStringLiteral("LastUpdateCheck");
const QString LastUpdateCheckCount = QStringLiteral("LastUpdateCheckCount");
const QString ShowUpdate = QStringLiteral("ShowUpdate");
const QString CurrentVersion = QStringLiteral("CurrentVersion");
const QString CurrentURL = QStringLiteral("CurrentURL");

// Runs one step of the check; false when it failed, which is logged. Each step catches its own
// failures so the check always reaches its end.
template <typename Step>
bool guarded(Step &&step)
{
    try {
        step();
        return true;
    } catch (const std::exception &error) {
        qCWarning(lcUpdate).noquote()
            << logLine(u"update check: "_qs + QString::fromUtf8(error.what()));
        return false;
    }
}

// The first count lines of a reply, split at CR LF, CR or LF; a final line break adds no line.
QStringList firstLines(QStringView text, qsizetype count)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size() && lines.size() < count) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines.append(text.sliced(start, end - start).toString());
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size()
            && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// Decimal digits with an optional sign, within 32 bits.
bool isWholeNumber(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    if (text.isEmpty())
        return false;
    const qint64 limit = qint64{2147483647} + (negative ? 1 : 0);
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit)
            return false;
    }
    return true;
}

} // namespace

UpdateCheckContext ProgramUpdateCheckContext()
{
    return {
        .appName = AppName,
        .appVersion = AppVersion,
        .storeFolder = UserProgramFolder(AppCompanyName, AppProductName),
        .endpoint = CheckEndpoint(),
        .plainHttpFallback = PlainHttpFallback,
        .today =
            [] { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); },
        .postForm = &PostForm,
    };
}

UpdateCheckResult CheckNow(const UpdateCheckContext &context)
{
    UpdateCheckResult result;
    bool CheckFailed = false;

    result.store = std::make_unique<UpdateStore>(context.storeFolder, context.appName);
    UpdateStore &store = *result.store;
    QString guid;
    if (!guarded([&] { guid = ReadMachineGuid(); }))
        CheckFailed = true;
    if (!guarded([&] { store.open(); }))
        CheckFailed = true;

    const QString lastDate = store.readText(LastUpdateCheck, {});
    int count = store.readInteger(LastUpdateCheckCount, 0);
    result.LatestURL = DecodeStoredText(store.readText(CurrentURL, {}));
    result.ShowUpdateSetting = store.readInteger(ShowUpdate, 1);
    // A build without a server sends nothing, and counts nothing against the day.
    if (result.ShowUpdateSetting == 0 || context.endpoint.isEmpty())
        return result;

    // Compared as text: a changed date format starts the day's count again.
    const QString today = context.today();
    if (lastDate == today && count >= RequestsPerDay)
        return result;
    count = lastDate == today ? count + 1 : 1;
    // Counted before the post, so that a request counts whatever its outcome.
    guarded([&] { store.writeText(LastUpdateCheck, today); });
    guarded([&] { store.writeInteger(LastUpdateCheckCount, count); });

    QStringList fields = CommonFields(u"check"_qs, context.appName, context.appVersion);
    if (!guarded([&] { fields.append(u"os="_qs + OSDescription()); }))
        CheckFailed = true;
    if (!guarded([&] { fields.append(u"local="_qs + CurrentLocaleName()); }))
        CheckFailed = true;
    fields.append(u"guid="_qs + guid);

    QString reply;
    const bool secureReplied = guarded([&] {
        reply = context.postForm(u"https://"_qs + context.endpoint, fields, CheckTimeoutMs);
    });
    if (!secureReplied) {
        CheckFailed = true;
        // A plain reply clears every earlier mark, the store's included; a secure one does not.
        if (!context.plainHttpFallback || !guarded([&] {
                reply = context.postForm(u"http://"_qs + context.endpoint, fields, CheckTimeoutMs);
            }))
            return result;
        CheckFailed = false;
    }

    if (reply.startsWith(u"ERROR"_qs) || CheckFailed)
        return result;
    const QStringList lines = firstLines(reply, 4);
    const QString status = lines.size() >= 4 ? TagValue(lines[3], u"result"_qs) : QString();
    if (status != u"0"_qs && status != u"1"_qs)
        return result;

    result.LatestVersion = TagValue(lines[0], u"version"_qs);
    guarded([&] { store.writeText(CurrentVersion, result.LatestVersion); });
    result.LatestURL = TagValue(lines[1], u"url"_qs);
    guarded([&] { store.writeText(CurrentURL, EncodeStoredText(result.LatestURL)); });
    // Any other version is announced, older ones too: the server names the one to have.
    if (result.LatestVersion != context.appVersion) {
        QString digits = result.LatestVersion;
        digits.remove(u'.');
        result.UpdateAvailable = isWholeNumber(digits) && result.ShowUpdateSetting == 1
                                 && count <= AnnouncingRequestsPerDay;
    }
    return result;
}
