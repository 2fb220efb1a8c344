// The power manager is systemd-logind on the system bus (org.freedesktop.login1).
#include "platform/systempower.h"

#include "platform/linux/dbuscall.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QObject>

namespace platform {

namespace {

const QString Service = u"org.freedesktop.login1"_qs;
const QString Path = u"/org/freedesktop/login1"_qs;
const QString Manager = u"org.freedesktop.login1.Manager"_qs;

QString methodOf(PowerAction action)
{
    switch (action) {
    case PowerAction::Suspend:
        break;
    case PowerAction::Hibernate:
        return u"Hibernate"_qs;
    case PowerAction::PowerOff:
        return u"PowerOff"_qs;
    }
    return u"Suspend"_qs;
}

// logind's answers to CanSuspend and its kin.
std::optional<SystemPower::Permission> permissionOf(const QString &answer)
{
    using Permission = SystemPower::Permission;
    if (answer == u"yes")
        return Permission::Allowed;
    if (answer == u"challenge")
        return Permission::AllowedAfterAuthentication;
    if (answer == u"no")
        return Permission::Denied;
    if (answer == u"na")
        return Permission::Unavailable;
    return std::nullopt;
}

// The bus's own answers when nobody owns logind's name (or no system bus could be reached), as
// opposed to logind's errors.
bool noPowerManager(const QDBusError &error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
        return true;
    default:
        return error.name() == u"org.freedesktop.DBus.Error.NameHasNoOwner";
    }
}

// Hears PrepareForSleep, which logind sends with true before the machine sleeps and with false
// once it has woken.
class SleepSignal final : public QObject
{
    Q_OBJECT

public:
    std::function<void()> resumed;

public slots:
    void prepareForSleep(bool start)
    {
        if (!start && resumed)
            resumed();
    }
};

class LogindSystemPower final : public SystemPower
{
    using Permission = SystemPower::Permission;

public:
    LogindSystemPower()
    {
        // A signal subscription: the bus wakes the program only when the machine sleeps or wakes.
        QDBusConnection::systemBus().connect(Service, Path, Manager, u"PrepareForSleep"_qs,
                                             &m_sleep, SLOT(prepareForSleep(bool)));
    }

    void permission(PowerAction action, PermissionDone done) override
    {
        call(u"Can"_qs + methodOf(action), {}, PermissionTimeoutMs,
             [done = std::move(done)](const QDBusMessage &reply) {
                 const QDBusReply<QString> answer(reply);
                 if (answer.isValid())
                     done(permissionOf(answer.value()));
                 else
                     done(noPowerManager(answer.error()) ? std::optional(Permission::NoPowerManager)
                                                         : std::nullopt);
             });
    }

    void request(PowerAction action, RequestDone done) override
    {
        // interactive: logind asks the user to authenticate where its policy wants that.
        call(methodOf(action), {true}, RequestTimeoutMs,
             [done = std::move(done)](const QDBusMessage &reply) {
                 done(reply.type() == QDBusMessage::ReplyMessage);
             });
    }

    void setResumed(std::function<void()> resumed) override
    {
        m_sleep.resumed = std::move(resumed);
    }

private:
    // Asynchronously: the GUI thread never waits for logind.
    void call(const QString &method, const QVariantList &arguments, int timeoutMs,
              std::function<void(const QDBusMessage &)> answered)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Manager, method);
        message.setArguments(arguments);
        message.setInteractiveAuthorizationAllowed(true);
        CallWithoutWaiting(QDBusConnection::systemBus(), message, timeoutMs, &m_context,
                           std::move(answered));
    }

    SleepSignal m_sleep;
    // Owns the calls under way: destroyed, no answer comes any more.
    QObject m_context;
};

} // namespace

std::unique_ptr<SystemPower> CreateSystemPower()
{
    return std::make_unique<LogindSystemPower>();
}

} // namespace platform

#include "logindsystempower.moc"
