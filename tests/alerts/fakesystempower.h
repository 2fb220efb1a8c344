#pragma once

#include "platform/systempower.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The system's power manager as a test tells it to answer, at once; it keeps what it was asked
// ("may Suspend", then "Suspend") and the program's handler of the machine's waking.
class FakeSystemPower final : public platform::SystemPower
{
public:
    std::optional<Permission> answer = Permission::Allowed; // none: no answer at all
    bool taken = true;
    QStringList asked;
    // Where what it is asked goes: asked, or a test's record of everything in its order.
    QStringList *record = &asked;
    // A system slow to answer: the permission's answer waits here for the test to give it.
    bool holdsAnswers = false;
    PermissionDone held;
    std::function<void()> resumed;

    void permission(platform::PowerAction action, PermissionDone done) override
    {
        *record << u"may "_qs + name(action);
        if (holdsAnswers)
            held = std::move(done);
        else
            done(answer);
    }

    void request(platform::PowerAction action, RequestDone done) override
    {
        *record << name(action);
        done(taken);
    }

    void setResumed(std::function<void()> handler) override { resumed = std::move(handler); }

    static QString name(platform::PowerAction action)
    {
        const char *const names[] = {"Suspend", "Hibernate", "PowerOff"};
        return QString::fromLatin1(names[static_cast<int>(action)]);
    }
};
