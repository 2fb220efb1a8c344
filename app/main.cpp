#include "appform.h"
#include "application.h"
#include "base/serverconfig.h"
#include "commandline.h"
#include "displayopening.h"
#include "insight/chargehistory.h"
#include "lookandfeel.h"
#include "platform/displayplatform.h"
#include "platform/endsignals.h"
#include "platform/instancechannel.h"
#include "platform/instancemarker.h"
#include "platform/runningprogram.h"
#include "startuprules.h"
#include "statuscommand.h"

#include <QDateTime>
#include <QFileInfo>

#include <cstdio>

namespace {

// How long a start waits for an instance that is ending (a restart of the program) to be gone.
constexpr std::chrono::seconds EndingInstanceWait(5);

void printLine(std::FILE *stream, const QString &line)
{
    std::fprintf(stream, "%s\n", qPrintable(line));
}

} // namespace

int main(int argc, char **argv)
{
    // As given: QApplication takes the options it knows (such as -reverse) out of argv, and the
    // "/auto" switch counts only as the real first argument.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const platform::ProgramPath program = platform::runningProgram();

    // Answered without a display and without the running instance.
    switch (const CommandLine command = ParseCommandLine(arguments); command.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(qPrintable(UsageText(QFileInfo(arguments.value(0)).fileName())), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        printLine(stdout, VersionText(program.path));
        return 0;
    case CommandLine::Action::ShowStatus: {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const auto reader = platform::CreateBatteryDetailsReader();
        std::fputs(StatusOutput(command.json, *reader,
                                ChargeHistory::readRecent(ChargeHistory::userFilePath(), now), now)
                       .constData(),
                   stdout);
        return 0;
    }
    case CommandLine::Action::Refuse:
        printLine(stderr, u"ampelora: "_qs + command.error);
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    // One instance a session: a later start hands its arguments to the running one and ends.
    platform::InstanceChannel instance(QStringLiteral(AMPELORA_APP_ID));
    switch (instance.claim(StartRequest(arguments), EndingInstanceWait)) {
    case platform::InstanceChannel::Claim::HandedOver:
        return 0;
    case platform::InstanceChannel::Claim::NoAnswer:
        printLine(stderr, u"ampelora: the program is already running but does not answer"_qs);
        return 1;
    case platform::InstanceChannel::Claim::NoLock:
        printLine(stderr, u"ampelora: cannot take the session's lock: "_qs + instance.problem());
        return 1;
    case platform::InstanceChannel::Claim::Own:
        break;
    }
    // Lets other programs see that an instance runs.
    const platform::InstanceMarker marker(u"ZELVION_Ampelora"_qs);

    if (const QString noDisplay = platform::prepareDisplay(arguments); !noDisplay.isEmpty()) {
        printLine(stderr, u"ampelora: "_qs + noDisplay);
        return 1;
    }
    const std::unique_ptr<QApplication> app = OpenDisplay(argc, argv);
    PrepareApplication(*app);

    Application ampelora(program, arguments, &instance, !ServerHost.isEmpty());
    ampelora.FormCreate();
    ampelora.window().show();
    // A logout's SIGTERM, Ctrl+C or a lost terminal end the run as Exit does, so that what it
    // shows on the desktop goes with it. Set just before the event loop, which alone ends the run.
    const platform::EndSignals endSignals([&ampelora] { ampelora.quit(); });
    return app->exec();
}
