/*
 * Holds alerts back for a set time, noting each kind once, and hands the list over when the time
 * is up. The timer, a manual off and the next alert asked about all lead to end(), which runs only
 * during a pause.
 */
#include "alertpause.h"

AlertPause::AlertPause(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AlertPause::check);
}

void AlertPause::setPaused(bool on)
{
    if (!on) {
        if (isPaused())
            end();
        return;
    }
    m_until = m_clock() + Length;
    // The timer's clock stops while the machine sleeps; every alert looks at the wall clock too.
    m_timer.start(std::chrono::duration_cast<std::chrono::milliseconds>(Length));
}

bool AlertPause::lets(AlertKind kind)
{
    check();
    if (!isPaused())
        return true;
    if (!m_held.contains(kind))
        m_held.append(kind);
    return false;
}

void AlertPause::check()
{
    if (isPaused() && m_clock() >= *m_until)
        end();
}

void AlertPause::end()
{
    m_until.reset();
    m_timer.stop();
    // The list is emptied before the signal goes out, so a slot that starts a new pause begins
    // with no kinds left over.
    emit ended(std::exchange(m_held, {}));
}
