/*
 * Tells when the full alert is out of reach because the firmware stops charging below it, and
 * words that for the user.
 */
#include "chargelimitnotice.h"

#include "lang/languages.h"

QString ChargeLimitNotice::title()
{
    return TranslateString(u"Charge Limit"_qs);
}

QString ChargeLimitNotice::firstLine() const
{
    return TranslateString(u"Charging stops at %1 %."_qs).arg(limit);
}

QString ChargeLimitNotice::secondLine() const
{
    return TranslateString(u"The full alert at %1 % cannot fire."_qs).arg(fullLevel);
}

std::optional<ChargeLimitNotice> ChargeLimitNoticeFor(const InsightReport &report,
                                                      std::optional<int> fullLevel)
{
    const std::optional<int> limit = report.system.chargeLimitPercent;
    // A limit equal to the level gives no notice: at 80 and 80 the charge can still get there.
    if (!fullLevel || !limit || *limit >= *fullLevel)
        return std::nullopt;
    return ChargeLimitNotice{*limit, *fullLevel};
}
