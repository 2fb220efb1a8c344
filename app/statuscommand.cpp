#include "statuscommand.h"

#include "insight/batteryinsight.h"
#include "insight/statusreport.h"

QByteArray StatusOutput(bool json, platform::BatteryDetailsReader &reader,
                        const std::vector<ChargeSample> &history, qint64 now)
{
    // A machine without a power-supply folder has no battery to tell of.
    const platform::PowerDetails details = reader.read().value_or(platform::PowerDetails{});
    InsightReport report = FiguresOf(details);
    EstimateTimes(report, report.system.powerW, history, now);
    return json ? StatusJson(report) : StatusText(report).toUtf8();
}
