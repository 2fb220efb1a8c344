// Shows the about box as the program does, for looking at it and driving it on a real X screen:
// showabout [WEB-SITE]. Prints "menu shown" and "menu hidden" as the Info menu opens and closes,
// and ends when the box closes.
#include "about/aboutbox.h"
#include "app/lookandfeel.h"
#include "base/appversion.h"
#include "notify/formcontrols.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(u":/icons/ampelora.svg"_qs));
    ApplyLookAndFeel(app);
    AppProductName = u"Ampelora"_qs;
    AppVersion = u"1.2"_qs;
    const QStringList arguments = QApplication::arguments();
    const QString site = arguments.value(1);

    TAboutBox box(QApplication::applicationFilePath(), site, QRandomGenerator::securelySeeded());
    centreOnScreen(&box, nullptr);
    auto *menu = box.findChild<QMenu *>();
    QObject::connect(menu, &QMenu::aboutToShow, menu, [] {
        std::puts("menu shown");
        std::fflush(stdout);
    });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [] {
        std::puts("menu hidden");
        std::fflush(stdout);
    });
    box.exec();
    std::puts("closed");
    return 0;
}
