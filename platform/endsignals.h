#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace platform {

// The requests to end the program that come from outside it: SIGTERM (a logout, `kill`), SIGINT
// (Ctrl+C in a terminal) and SIGHUP (its terminal gone). While an object lives, each is handed to
// ended on the event loop of the thread that made it, instead of ending the process at once, so
// that the program ends through its normal exit and takes down what it shows on the desktop. One
// at a time; destroyed, the signals are handled as before.
class EndSignals final
{
public:
    explicit EndSignals(std::function<void()> ended);
    ~EndSignals();

private:
    Q_DISABLE_COPY_MOVE(EndSignals)

    // What the backend holds while the signals come to ended.
    struct Hold;
    std::unique_ptr<Hold> m_hold;
};

} // namespace platform
