/*
 * Fills the program's global names and version from its version block, falling back to the build's
 * own names. Each path through ReadAppIdentity calls setIdentity once, before any exception goes
 * on to the caller.
 */
#include "appversion.h"

#include "platform/systemerror.h"
#include "platform/versionresource.h"
#include "versiondata.h"

#include <optional>

QString AppCompanyName;
QString AppProductName;
QString AppVersion;
QString AppName;

AppNames BuiltInAppNames()
{
    return {QStringLiteral(AMPELORA_BUILD_COMPANY), QStringLiteral(AMPELORA_BUILD_PRODUCT)};
}

namespace {

void setIdentity(const TEXEVersionData &data, quint32 versionMS)
{
    const AppNames builtIn = BuiltInAppNames();
    AppCompanyName = data.CompanyName.isEmpty() ? builtIn.company : data.CompanyName;
    AppProductName = data.ProductName.isEmpty() ? builtIn.product : data.ProductName;
    // The high 16 bits are the major number, the low 16 the minor: 0x00020005 gives "2.5".
    AppVersion = u"%1.%2"_qs.arg(versionMS >> 16).arg(versionMS & 0xFFFF);
    AppName = AppCompanyName + u" - "_qs + AppProductName;
}

} // namespace

void ReadAppIdentity(const QString &exePath)
{
    std::optional<VersionResource> resource;
    try {
        resource.emplace(exePath);
    } catch (const SystemError &) {
        setIdentity({}, UnknownFileVersionMS);
        throw;
    }
    TEXEVersionData data;
    try {
        ReadVersionData(*resource, data);
    } catch (const SystemError &) {
        // The block did open here, so its version is still used; only the names fall back.
        setIdentity({}, FileVersionMS(*resource));
        throw;
    }
    setIdentity(data, FileVersionMS(*resource));
}
