#pragma once

#include "online/serverrequests.h"
#include "online/updatecheck.h"

#include <QEventLoop>
#include <QSemaphore>

// The post to a server that accepts and never answers: waiting is released once it waits, in the
// thread's event loop, until that wait is ended; then it fails as a broken connection does.
inline decltype(UpdateCheckContext::postForm) StalledPost(QSemaphore &waiting)
{
    return [&waiting](const QString &, const QStringList &, int) -> QString {
        waiting.release();
        QEventLoop loop;
        loop.exec();
        throw TransportError(u"the wait was ended"_qs);
    };
}
