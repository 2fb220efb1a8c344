// The program as app/main.cpp builds it, with the Help menu's hidden "Language..." entry chosen
// once the main window shows: showlanguage EXECUTABLE. EXECUTABLE is the program this one stands
// for: its folder holds the settings and the language files, and the restart starts it.
#include "app/appform.h"
#include "app/application.h"
#include "app/lookandfeel.h"
#include "platform/instancemarker.h"
#include "platform/windowpositioning.h"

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
    const platform::InstanceMarker marker(u"ZELVION_Ampelora"_qs);
    const QString executablePath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    platform::EnableWindowPositioning();
    QApplication app(argc, argv);
    PrepareApplication(app);

    Application ampelora(executablePath, {executablePath});
    ampelora.FormCreate();
    ampelora.window().show();
    QTimer::singleShot(0, &ampelora,
                       [&ampelora] { ampelora.window().controls().Language1->trigger(); });
    return app.exec();
}
