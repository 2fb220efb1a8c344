#include "appform.h"
#include "application.h"
#include "lookandfeel.h"
#include "platform/instancemarker.h"
#include "platform/windowpositioning.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Lets other programs see that an instance runs; a second instance runs all the same.
    const platform::InstanceMarker marker(u"ZELVION_Ampelora"_qs);

    // As given: QApplication takes the options it knows (such as -reverse) out of argv, and the
    // "/auto" switch counts only as the real first argument.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    platform::EnableWindowPositioning();
    QApplication app(argc, argv);
    PrepareApplication(app);

    Application ampelora(QApplication::applicationFilePath(), arguments);
    ampelora.FormCreate();
    ampelora.window().show();
    return app.exec();
}
