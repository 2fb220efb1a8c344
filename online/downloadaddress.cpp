#include "online/downloadaddress.h"

#include "base/serverconfig.h"

QUrl DownloadAddress(const QString &latestUrl)
{
    // Strict: spaces, control characters and other text a browser would have to guess about
    // make the address unusable rather than repaired.
    const QUrl address(latestUrl, QUrl::StrictMode);
    const QString scheme = address.scheme();
    const bool web = scheme == u"http"_qs || scheme == u"https"_qs;
    if (address.isValid() && web && !address.host().isEmpty())
        return address;
    return MakerHomePage();
}

QUrl MakerHomePage()
{
    if (WebSite.isEmpty())
        return {};
    return QUrl(WebSite.toString() + u'/');
}
