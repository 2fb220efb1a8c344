#include "platform/desktopnotifications.h"

#include "platform/linux/dbuscall.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <map>
#include <memory>
#include <utility>

namespace platform {

namespace {

const QString Service = u"org.freedesktop.Notifications"_qs;
const QString Path = u"/org/freedesktop/Notifications"_qs;

// How long a Notify call waits for the service's reply, well past SendTimeoutMs: a reply that
// comes after the caller was told "not shown" still gives the id of a notification to take off.
// As long as the critical level's countdown lasts.
constexpr int LateAnswerWaitMs = 60000;
// How long the program's end waits for the bus to have the closes it was sent.
constexpr int FlushTimeoutMs = 1000;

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
    // Key, then label, for each action.
    QStringList actions;
    for (const DesktopNotification::Action &action : notification.actions)
        actions << action.key << action.label;
    call << notification.appName << notification.replacesId << notification.iconName
         << notification.summary << notification.body << actions << hints
         << qint32(notification.expireTimeoutMs);
    return call;
}

DesktopNotifications::CloseReason closeReasonOf(uint reason)
{
    using CloseReason = DesktopNotifications::CloseReason;
    switch (reason) {
    case 1:
        return CloseReason::Expired;
    case 2:
        return CloseReason::Dismissed;
    case 3:
        return CloseReason::Closed;
    default:
        return CloseReason::Undefined;
    }
}

// The service's signals, which it sends for every notification on the desktop, not only ours.
class ServiceSignals final : public QObject
{
    Q_OBJECT

public:
    std::function<void(uint id, const QString &actionKey)> actionInvoked;
    std::function<void(uint id, uint reason)> notificationClosed;

public slots:
    void ActionInvoked(uint id, const QString &actionKey) { actionInvoked(id, actionKey); }
    void NotificationClosed(uint id, uint reason) { notificationClosed(id, reason); }
};

// Notify on the session bus, asynchronously: the GUI thread never waits for the service.
class DBusDesktopNotifications final : public DesktopNotifications
{
public:
    DBusDesktopNotifications()
    {
        m_signals.actionInvoked = [this](uint id, const QString &actionKey) {
            const auto listened = m_events.find(id);
            if (listened != m_events.end() && listened->second.actionInvoked)
                listened->second.actionInvoked(actionKey);
        };
        m_signals.notificationClosed = [this](uint id, uint reason) {
            const auto listened = m_events.find(id);
            if (listened == m_events.end())
                return;
            const Events events = std::move(listened->second);
            m_events.erase(listened);
            stopListeningWhenIdle();
            if (events.closed)
                events.closed(closeReasonOf(reason));
        };
        m_owner.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
        QObject::connect(&m_owner, &QDBusServiceWatcher::serviceOwnerChanged, &m_context,
                         [this] { serviceGone(); });
    }

    // QDBusConnection::send() hands a message to the bus's own thread, which may not have
    // written it when the process ends. The bus answers a connection's calls in the order they
    // come, so once it has answered one made after the closes, it has them too.
    ~DBusDesktopNotifications() override
    {
        if (!m_closeSent)
            return;
        QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_qs, u"/org/freedesktop/DBus"_qs,
                                           u"org.freedesktop.DBus.Peer"_qs, u"Ping"_qs),
            QDBus::Block, FlushTimeoutMs);
    }

    void send(const DesktopNotification &notification, Done done, Events events) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        const bool listens = events.actionInvoked || events.closed;
        if (listens) {
            // Before the call, so that no signal about this notification can come unheard.
            listen(bus);
            ++m_awaited;
        }
        // Whichever comes first answers: the reply, or the bound, which tells "not shown".
        const auto pending =
            std::make_shared<Pending>(Pending{std::move(done), std::move(events), listens});
        QTimer::singleShot(SendTimeoutMs, &m_context, [this, pending] {
            if (pending->done)
                answer(*pending, std::nullopt);
        });
        // The call stays under way past the bound, as Qt drops a reply that comes after its own
        // timeout: a notification the service shows late is taken off again, since the caller
        // has shown the alert some other way.
        CallWithoutWaiting(bus, notifyCall(notification), LateAnswerWaitMs, &m_context,
                           [this, pending](const QDBusMessage &message) {
                               const QDBusReply<quint32> reply(message);
                               const std::optional<quint32> id =
                                   reply.isValid() ? std::optional(reply.value()) : std::nullopt;
                               if (pending->done)
                                   answer(*pending, id);
                               else if (id)
                                   close(*id);
                           });
    }

    void close(quint32 id) override
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(Service, Path, Service, u"CloseNotification"_qs);
        call << id;
        QDBusConnection::sessionBus().send(call);
        m_closeSent = true;
    }

    void askHolding(std::function<void(bool holding)> done) override
    {
        struct Asking
        {
            std::function<void(bool)> done;
            int answers = 0;
            bool holding = false;
        };
        const auto asking = std::make_shared<Asking>(Asking{std::move(done)});
        const auto answered = [asking](const QDBusMessage &reply) {
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                asking->holding =
                    asking->holding
                    || qdbus_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
            if (++asking->answers == 2)
                asking->done(asking->holding);
        };
        const QDBusConnection bus = QDBusConnection::sessionBus();
        // Without a session bus there is nobody to hold anything: the alert comes at once.
        if (!bus.isConnected()) {
            asking->done(false);
            return;
        }
        CallWithoutWaiting(bus, propertyCall(u"org.dunstproject.cmd0"_qs, u"paused"_qs),
                           HoldingTimeoutMs, &m_context, answered);
        CallWithoutWaiting(bus, propertyCall(Service, u"Inhibited"_qs), HoldingTimeoutMs,
                           &m_context, answered);
    }

private:
    // A property of the service's, asked without starting the service where none runs: a desktop
    // whose user chose the program's own windows keeps no notification service for it.
    static QDBusMessage propertyCall(const QString &interface, const QString &property)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            Service, Path, u"org.freedesktop.DBus.Properties"_qs, u"Get"_qs);
        call << interface << property;
        call.setAutoStartService(false);
        return call;
    }

    // A notification sent and not yet answered to the caller.
    struct Pending
    {
        Done done; // empty once called
        Events events;
        bool listens;
    };

    // Tells the caller, once; a shown notification's events are heard from now on.
    void answer(Pending &pending, std::optional<quint32> id)
    {
        if (pending.listens) {
            --m_awaited;
            if (id)
                m_events[*id] = std::move(pending.events);
            else
                stopListeningWhenIdle();
        }
        std::exchange(pending.done, nullptr)(id);
    }

    void listen(QDBusConnection &bus)
    {
        if (m_listening)
            return;
        m_listening = true;
        m_owner.setConnection(bus);
        m_owner.addWatchedService(Service);
        bus.connect(Service, Path, Service, u"ActionInvoked"_qs, &m_signals,
                    SLOT(ActionInvoked(uint, QString)));
        bus.connect(Service, Path, Service, u"NotificationClosed"_qs, &m_signals,
                    SLOT(NotificationClosed(uint, uint)));
    }

    // The service tells of every notification on the desktop: the program listens only while
    // one of its own may still be told of.
    void stopListeningWhenIdle()
    {
        if (!m_listening || m_awaited > 0 || !m_events.empty())
            return;
        m_listening = false;
        m_owner.removeWatchedService(Service);
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.disconnect(Service, Path, Service, u"ActionInvoked"_qs, &m_signals,
                       SLOT(ActionInvoked(uint, QString)));
        bus.disconnect(Service, Path, Service, u"NotificationClosed"_qs, &m_signals,
                       SLOT(NotificationClosed(uint, uint)));
    }

    // The service left the bus, or another took its name: what it showed went with it, and no
    // signal of it will come.
    void serviceGone()
    {
        std::map<quint32, Events> gone = std::exchange(m_events, {});
        stopListeningWhenIdle();
        for (const auto &[id, events] : gone) {
            if (events.closed)
                events.closed(CloseReason::ServiceGone);
        }
    }

    ServiceSignals m_signals;
    QDBusServiceWatcher m_owner; // watches the service's name while the program listens
    bool m_listening = false;
    int m_awaited = 0; // notifications with events not answered yet
    std::map<quint32, Events> m_events;
    bool m_closeSent = false; // the end then waits until the bus has it
    // Owns the calls under way: destroyed, no answer comes any more.
    QObject m_context;
};

} // namespace

std::unique_ptr<DesktopNotifications> CreateDesktopNotifications()
{
    return std::make_unique<DBusDesktopNotifications>();
}

} // namespace platform

#include "dbusdesktopnotifications.moc"
