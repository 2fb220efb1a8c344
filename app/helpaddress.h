#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

// The help pages of a product on its maker's web site: "/help/", the product's name in lower
// case with hyphens for spaces, and "/".
QUrl HelpAddress(QStringView webSite, const QString &productName);
