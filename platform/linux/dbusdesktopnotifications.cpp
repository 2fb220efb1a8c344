#include "platform/desktopnotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

namespace platform {

namespace {

const QString Service = u"org.freedesktop.Notifications"_qs;
const QString Path = u"/org/freedesktop/Notifications"_qs;

uchar urgencyLevel(DesktopNotification::Urgency urgency)
{
    switch (urgency) {
    case DesktopNotification::Urgency::Low:
        return 0;
    case DesktopNotification::Urgency::Normal:
        break;
    case DesktopNotification::Urgency::Critical:
        return 2;
    }
    return 1;
}

QDBusMessage notifyCall(const DesktopNotification &notification)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, u"Notify"_qs);
    const QVariantMap hints{
        {u"urgency"_qs, QVariant::fromValue(urgencyLevel(notification.urgency))},
        {u"category"_qs, notification.category},
        {u"suppress-sound"_qs, notification.suppressSound},
    };
    call << notification.appName << notification.replacesId << notification.iconName
         << notification.summary << notification.body << QStringList() << hints
         << qint32(notification.expireTimeoutMs);
    return call;
}

// Notify on the session bus, asynchronously: the GUI thread never waits for the service.
class DBusDesktopNotifications final : public DesktopNotifications
{
public:
    void send(const DesktopNotification &notification, Done done) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            // Told later all the same, as a reply would be.
            QTimer::singleShot(0, &m_context, [done = std::move(done)] { done(std::nullopt); });
            return;
        }
        auto *watcher = new QDBusPendingCallWatcher(
            bus.asyncCall(notifyCall(notification), SendTimeoutMs), &m_context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_context,
                         [done = std::move(done)](QDBusPendingCallWatcher *finished) {
                             finished->deleteLater();
                             const QDBusPendingReply<quint32> reply = *finished;
                             done(reply.isError() ? std::nullopt : std::optional(reply.value()));
                         });
    }

private:
    // Owns the calls under way: destroyed, no answer comes any more.
    QObject m_context;
};

} // namespace

std::unique_ptr<DesktopNotifications> CreateDesktopNotifications()
{
    return std::make_unique<DBusDesktopNotifications>();
}

} // namespace platform
