#pragma once

#include <QApplication>

#include <memory>

// The application object, on the display Qt is asked for. When Qt cannot open that display the
// program ends here with exit status 1 and one line on stderr that says why, in place of Qt's abort.
// Qt's other messages of the opening are printed as usual once the display is open.
std::unique_ptr<QApplication> OpenDisplay(int &argc, char **argv);
