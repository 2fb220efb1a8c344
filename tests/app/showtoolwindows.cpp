// Shows the program's tool windows side by side, each as the program opens it, for checking
// what the window manager gives them: the about box, the feedback dialog and the language
// dialog. Prints "shown" once all are on screen; ends when it is killed.
#include "about/aboutbox.h"
#include "app/lookandfeel.h"
#include "base/appversion.h"
#include "lang/translateform.h"
#include "online/feedbackform.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PrepareApplication(app);
    AppProductName = u"Ampelora"_qs;

    TAboutBox about(QApplication::applicationFilePath());
    TFeedbackForm feedback;
    TTranslateForm language(QString{});
    for (QDialog *dialog : {static_cast<QDialog *>(&about), static_cast<QDialog *>(&feedback),
                            static_cast<QDialog *>(&language)}) {
        dialog->show();
    }
    QTimer::singleShot(0, &app, [] {
        std::puts("shown");
        std::fflush(stdout);
    });
    return app.exec();
}
