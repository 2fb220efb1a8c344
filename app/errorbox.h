#pragma once

#include <QString>

#include <exception>

class QWidget;

// The one error box of the program: the application title, an error icon and an OK button.
void ShowErrorBox(QWidget *parent, const QString &message);

// Runs a handler and shows any error it raises in the error box, so one failing step reports
// itself and the program goes on.
template<typename Handler>
void RunReportingErrors(QWidget *parent, Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        ShowErrorBox(parent, QString::fromUtf8(error.what()));
    }
}
