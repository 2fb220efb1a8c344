#pragma once

#include <QMessageBox>
#include <QString>

#include <exception>

class QWidget;

// A message box of the program: the application title and an OK button; centred on its window
// when that is on screen, else on the screen.
void ShowMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &message);

// The one error box of the program.
inline void ShowErrorBox(QWidget *parent, const QString &message)
{
    ShowMessageBox(parent, QMessageBox::Critical, message);
}

// Runs a handler and shows any error it raises in the error box, so one failing step reports
// itself and the program goes on.
template <typename Handler>
void RunReportingErrors(QWidget *parent, Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        ShowErrorBox(parent, QString::fromUtf8(error.what()));
    }
}
