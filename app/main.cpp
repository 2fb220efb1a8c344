#include "appform.h"
#include "lookandfeel.h"
#include "platform/instancemarker.h"
#include "platform/windowpositioning.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    // Lets other programs see that an instance runs; a second instance runs all the same.
    const platform::InstanceMarker marker(u"ZELVION_Ampelora"_qs);

    platform::EnableWindowPositioning();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(AMPELORA_TITLE));
    QApplication::setWindowIcon(QIcon(u":/icons/ampelora.svg"_qs));
    // The window may sit hidden in the tray while notifications come and go.
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyLookAndFeel(app);

    TAppForm form(QApplication::applicationFilePath());
    form.show();
    return app.exec();
}
