#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// Opens a page the user asked for: a web address in the desktop's browser, or a local file in its
// viewer. Where nothing can show it (no browser installed, no opener at all), a message box says
// so, over parent while that lasts; an address that is no page is refused, as the opener would.
void OpenPageForUser(QWidget *parent, const QUrl &address);
void OpenFileForUser(QWidget *parent, const QString &path);
