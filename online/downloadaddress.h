#pragma once

#include <QString>
#include <QUrl>

// What the update popup's link opens: the download address of the server's reply when it is a
// web address (http or https, with a host), else the maker's home page. The reply comes over the
// network, so nothing else it names (a file, another scheme, a program) is ever opened.
// Empty when neither is to be had.
QUrl DownloadAddress(const QString &latestUrl);

// The maker's home page, as the build names it; empty (nothing to open) when it names no web site.
QUrl MakerHomePage();
