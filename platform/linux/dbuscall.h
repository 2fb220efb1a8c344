#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>

class QObject;

namespace platform {

// Sends call on bus without waiting: answered gets the reply, or an error once timeoutMs have
// passed, later on context's thread; a bus that is not connected is told as an error too, later
// all the same, as a reply would be. Once context is destroyed, no answer comes.
void CallWithoutWaiting(const QDBusConnection &bus, const QDBusMessage &call, int timeoutMs,
                        QObject *context, std::function<void(const QDBusMessage &reply)> answered);

} // namespace platform
