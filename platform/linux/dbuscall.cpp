/*
 * Turns a bus call into one later callback, through a watcher or a timer that is tied to context.
 */
#include "platform/linux/dbuscall.h"

#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QTimer>

namespace platform {

void CallWithoutWaiting(const QDBusConnection &bus, const QDBusMessage &call, int timeoutMs,
                        QObject *context, std::function<void(const QDBusMessage &reply)> answered)
{
    if (!bus.isConnected()) {
        // Zero delay still waits for the event loop, so answered never runs inside this call.
        QTimer::singleShot(0, context, [answered = std::move(answered)] {
            answered(QDBusMessage::createError(u"org.freedesktop.DBus.Error.Disconnected"_qs,
                                               u"not connected to the bus"_qs));
        });
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [answered = std::move(answered)](QDBusPendingCallWatcher *finished) {
                         // Without this, finished watchers would pile up until context goes;
                         // deletion is deferred as the watcher is still emitting.
                         finished->deleteLater();
                         answered(finished->reply());
                     });
}

} // namespace platform
