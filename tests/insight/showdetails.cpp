// Shows the battery details window as the program feeds it, for looking at it on a real X screen:
// two batteries, a day of charge history with a night's sleep in it, both alert levels and a
// notice. Prints where the plot lies in the window, and "closed" when the window goes.
#include "app/lookandfeel.h"
#include "insight/batterydetailswindow.h"
#include "insight/chargehistoryplot.h"
#include "notify/formcontrols.h"

#include <QApplication>
#include <QDateTime>

#include <cstdio>

namespace {

using State = BatteryFigures::State;

BatteryFigures figures(const QString &name, State state, int percent, double energyNowWh,
                       double energyFullWh, double energyFullDesignWh, double powerW)
{
    BatteryFigures shown;
    shown.name = name;
    shown.state = state;
    shown.percent = percent;
    shown.energyNowWh = energyNowWh;
    shown.energyFullWh = energyFullWh;
    shown.energyFullDesignWh = energyFullDesignWh;
    shown.powerW = powerW;
    shown.healthPercent = int(100 * energyFullWh / energyFullDesignWh);
    return shown;
}

// One battery held at its charge limit, a second one charging.
InsightReport twoBatteries()
{
    InsightReport report;
    report.system = figures(u"system"_qs, State::Charging, 72, 58.5, 80.9, 83.5, 18.25);
    report.system.secondsToFull = 75 * 60;

    BatteryFigures inside = figures(u"BAT0"_qs, State::NotCharging, 80, 45.6, 57.0, 60.0, 0.0);
    inside.heldAtLimit = true;
    inside.cycleCount = 312;
    inside.chargeLimitPercent = 80;
    inside.technology = u"Li-poly"_qs;
    inside.manufacturer = u"SMP"_qs;
    inside.model = u"5B10W13975"_qs;

    BatteryFigures slice = figures(u"BAT1"_qs, State::Charging, 54, 12.9, 23.4, 23.5, 18.25);
    slice.secondsToFull = 40 * 60;
    slice.technology = u"Li-ion"_qs;
    slice.manufacturer = u"Sanyo"_qs;
    slice.model = u"01AV431"_qs;

    report.batteries = {inside, slice};
    return report;
}

// A day of samples a minute apart, ending at now: in use, charged to the limit and held there,
// asleep overnight, in use again and charged once more.
std::vector<ChargeSample> dayOfSamples(qint64 now)
{
    struct Stretch
    {
        int minutes;
        int fromPercent;
        int toPercent;
        State state;
        bool asleep = false;
    };
    const Stretch day[] = {
        {240, 62, 30, State::Discharging}, {75, 30, 80, State::Charging},
        {195, 80, 80, State::NotCharging}, {450, 0, 0, State::Unknown, true},
        {240, 78, 40, State::Discharging}, {60, 40, 80, State::Charging},
        {180, 80, 58, State::Discharging},
    };
    std::vector<ChargeSample> samples;
    qint64 time = now - TraceWindowSeconds;
    for (const Stretch &stretch : day) {
        for (int minute = 0; minute < stretch.minutes; ++minute, time += 60) {
            if (stretch.asleep)
                continue;
            const int percent =
                stretch.fromPercent
                + (stretch.toPercent - stretch.fromPercent) * minute / stretch.minutes;
            samples.push_back({time, percent, stretch.state, std::nullopt});
        }
    }
    return samples;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyLookAndFeel(app);

    const qint64 now = QDateTime(QDate(2026, 12, 17), QTime(15, 0)).toSecsSinceEpoch();
    auto *window = new BatteryDetailsWindow;
    window->showReport(twoBatteries());
    window->showHistory(dayOfSamples(now), now);
    window->showLevels(90, 20);
    window->showNotice(u"Charging stops at 80 %. The full alert at 90 % cannot fire."_qs);
    // A tool window's closing does not end the program by itself.
    QObject::connect(window, &QObject::destroyed, &app, [] {
        std::puts("closed");
        std::fflush(stdout);
        QApplication::quit();
    });
    centreOnScreen(window, nullptr);
    window->show();

    const auto *plot = window->findChild<ChargeHistoryPlot *>();
    const QRect place(plot->mapTo(window, QPoint(0, 0)), plot->size());
    std::printf("plot %d %d %d %d\n", place.x(), place.y(), place.width(), place.height());
    std::fflush(stdout);
    return QApplication::exec();
}
