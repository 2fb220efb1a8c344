#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// What the program may ask of the machine's power.
enum class PowerAction { Suspend, Hibernate, PowerOff };

// The system's power manager: whether this user may suspend, hibernate or power off, the action
// itself, and the news that the machine woke from sleep. Calls come from one thread and return at
// once; each answer comes once, later, on that thread's event loop, unless this object is
// destroyed first.
class SystemPower
{
public:
    enum class Permission {
        Allowed,
        AllowedAfterAuthentication, // the system asks the user to authenticate first
        Denied,
        Unavailable,    // this machine cannot do it at all
        NoPowerManager, // no power manager runs on the system bus, or there is no system bus
    };
    // No value: no answer (an error reply, or none within PermissionTimeoutMs).
    using PermissionDone = std::function<void(std::optional<Permission>)>;
    // Whether the power manager took the request; false for an error reply or none within
    // RequestTimeoutMs.
    using RequestDone = std::function<void(bool taken)>;

    static constexpr int PermissionTimeoutMs = 5000;
    // Long enough for the user to authenticate in the dialog the system may show.
    static constexpr int RequestTimeoutMs = 120000;

    virtual ~SystemPower() = default;

    virtual void permission(PowerAction action, PermissionDone done) = 0;
    // Takes the action; where the system wants the user to authenticate, it asks them.
    virtual void request(PowerAction action, RequestDone done) = 0;
    // Called each time the machine has woken from sleep (suspend or hibernation), told by the
    // power manager as it happens: nothing is polled.
    virtual void setResumed(std::function<void()> resumed) = 0;

protected:
    SystemPower() = default;
    Q_DISABLE_COPY_MOVE(SystemPower)
};

// The power manager of this system.
std::unique_ptr<SystemPower> CreateSystemPower();

} // namespace platform
