// Shows the update popup as the program does, for looking at it and driving it on a real X
// screen: showpopup VERSION URL. Runs until it is ended, like the program, which
// keeps the popup hidden once it has closed.
#include "app/lookandfeel.h"
#include "base/appversion.h"
#include "online/newversionpopup.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: showpopup VERSION URL\n", stderr);
        return 2;
    }
    QApplication::setWindowIcon(QIcon(u":/icons/ampelora.svg"_qs));
    ApplyLookAndFeel(app);
    AppProductName = u"Ampelora"_qs;

    QApplication::setQuitOnLastWindowClosed(false);

    const TNewVer popup(arguments.at(1), arguments.at(2));
    return app.exec();
}
