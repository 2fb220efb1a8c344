#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// What a question box answers, numbered as the program's dialogs have always numbered them.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// A standard message box whose buttons, in the order the box shows them (Yes before No), take
// the given captions; buttons beyond the list keep their own. Returns the pressed button's
// result, mrNone when the box is closed without one.
int MessageDlgTranslated(QWidget *parent, const QString &message, QMessageBox::Icon kind,
                         QMessageBox::StandardButtons buttons, const QString &caption,
                         const QStringList &buttonCaptions);
