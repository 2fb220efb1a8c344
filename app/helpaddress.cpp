/*
 * Builds the help page's address: product "My App" gives the path "/help/my-app/".
 */
#include "helpaddress.h"

QUrl HelpAddress(QStringView webSite, const QString &productName)
{
    const QString helpName = productName.toLower().replace(u' ', u'-');
    return QUrl(webSite.toString() + u"/help/"_qs + helpName + u'/');
}
