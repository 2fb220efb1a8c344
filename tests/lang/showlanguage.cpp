// The program as app/main.cpp builds it, with the Help menu's hidden "Language..." entry chosen
// once the main window shows: showlanguage EXECUTABLE. EXECUTABLE is the program this one stands
// for: its folder holds the settings and the language files, and the restart starts it.
#include "app/appform.h"
#include "app/application.h"
#include "app/lookandfeel.h"
#include "base/serverconfig.h"
#include "platform/displayplatform.h"
#include "platform/instancechannel.h"
#include "platform/instancemarker.h"
#include "platform/runningprogram.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: showlanguage EXECUTABLE\n", stderr);
        return 2;
    }
    // The session's instance, as the program would be: the restart's new instance waits for it.
    platform::InstanceChannel instance(QStringLiteral(AMPELORA_APP_ID));
    if (instance.claim({}, std::chrono::seconds(5)) != platform::InstanceChannel::Claim::Own) {
        std::fputs("showlanguage: the program is running already\n", stderr);
        return 1;
    }
    const platform::InstanceMarker marker(u"ZELVION_Ampelora"_qs);
    const QString executablePath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    platform::prepareDisplay({});
    QApplication app(argc, argv);
    PrepareApplication(app);

    Application ampelora(platform::ProgramPath::fromText(executablePath), {executablePath},
                         &instance, !ServerHost.isEmpty());
    ampelora.FormCreate();
    ampelora.window().show();
    QTimer::singleShot(0, &ampelora,
                       [&ampelora] { ampelora.window().controls().Language1->trigger(); });
    return app.exec();
}
