/*
 * Fills the global name and version strings from an executable; ComposeAppName joins the two
 * names, so it must run after ReadAppNames.
 */
#include "appversion.h"

#include "versiondata.h"

QString AppCompanyName;
QString AppProductName;
QString AppVersion;
QString AppName;

void ReadAppNames(const QString &exePath)
{
    TEXEVersionData data;
    ReadVersionData(exePath, data);
    AppCompanyName = data.CompanyName;
    AppProductName = data.ProductName;
}

void ReadAppVersion(const QString &exePath)
{
    const quint32 versionMS = FileVersionMS(exePath);
    // The high 16 bits are the major number and the low 16 the minor: 0x00020005 gives "2.5".
    AppVersion = u"%1.%2"_qs.arg(versionMS >> 16).arg(versionMS & 0xFFFF);
}

void ComposeAppName()
{
    AppName = AppCompanyName + u" - "_qs + AppProductName;
}
