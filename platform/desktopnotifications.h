#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// One notification for the desktop's notification service.
struct DesktopNotification
{
    enum class Urgency { Low, Normal, Critical };

    // A choice the service offers on the notification, such as a button.
    struct Action
    {
        QString key; // what the service reports back when the user chooses it
        QString label;

        bool operator==(const Action &) const = default;
    };

    QString appName;
    QString iconName; // a name of the icon theme
    QString summary;
    QString body;
    Urgency urgency = Urgency::Normal;
    QString category;
    bool suppressSound = false; // the program plays its own sound
    int expireTimeoutMs = -1;   // -1: as the service decides
    quint32 replacesId = 0;     // 0: a new notification, else the one it takes the place of
    QList<Action> actions;

    bool operator==(const DesktopNotification &) const = default;
};

// The desktop's notification service. Calls come from one thread and return at once; the answer
// comes later on that thread's event loop.
class DesktopNotifications
{
public:
    // The id the service gave the notification, or no value when it was not shown: no service, an
    // error reply, or no reply within SendTimeoutMs. A notification the service shows after that
    // is taken off the screen again, as the caller has shown it some other way.
    using Done = std::function<void(std::optional<quint32> id)>;

    // Why a notification went away. ServiceGone: the service left the bus (or another took its
    // place), and what it showed with it.
    enum class CloseReason { Expired, Dismissed, Closed, Undefined, ServiceGone };

    // What the service tells of a notification once it is shown, until it closes; either may be
    // left empty.
    struct Events
    {
        std::function<void(const QString &actionKey)> actionInvoked;
        std::function<void(CloseReason reason)> closed;
    };

    static constexpr int SendTimeoutMs = 2000;
    static constexpr int HoldingTimeoutMs = 500;

    // The closes asked for have reached the bus by the time it returns, so that none is lost
    // when the program ends right after.
    virtual ~DesktopNotifications() = default;

    // done is called once, and the events as they come, unless this object is destroyed first.
    // Only a notification with events makes the program listen to the service's signals, and
    // only until it closes.
    virtual void send(const DesktopNotification &notification, Done done, Events events) = 0;
    // Takes a shown notification off the screen; not answered.
    virtual void close(quint32 id) = 0;
    // Whether the service holds the user's notifications back now (Do Not Disturb), as dunst
    // tells by its "paused" and Plasma by its "Inhibited" property; done is called once, false
    // where no service answers within HoldingTimeoutMs, and at once where there is no session
    // bus. The service is never started for it.
    virtual void askHolding(std::function<void(bool holding)> done) = 0;

protected:
    DesktopNotifications() = default;
    Q_DISABLE_COPY_MOVE(DesktopNotifications)
};

// The service of the user's desktop session.
std::unique_ptr<DesktopNotifications> CreateDesktopNotifications();

} // namespace platform
