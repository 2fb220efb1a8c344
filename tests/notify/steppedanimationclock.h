#pragma once

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

// Puts Qt's animation timer on a clock that moves only when the test says so, in exact steps,
// so that animations and delays can be looked at at chosen points of their run.
class SteppedAnimationClock final
{
public:
    SteppedAnimationClock()
    {
        m_driver.install();
        m_keeper.start();
        // Qt joins a started animation to its timer, and starts the timer, each on a queued call.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        // Absorbs what the timer counted on the wall clock before the driver took over.
        m_driver.step(0);
    }

    ~SteppedAnimationClock()
    {
        m_keeper.stop();
        m_driver.uninstall();
    }

    Q_DISABLE_COPY_MOVE(SteppedAnimationClock)

    // One tick, ms after the previous one. Animations started since then join the timer first.
    void advance(int ms)
    {
        QCoreApplication::sendPostedEvents();
        m_driver.step(ms);
    }

    // ms of running time in ticks of about a screen refresh, then the destruction of windows
    // released meanwhile, as the event loop would do it.
    void run(int ms)
    {
        for (int done = 0; done < ms;) {
            const int tick = std::min(16, ms - done);
            advance(tick);
            done += tick;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    class Driver final : public QAnimationDriver
    {
    public:
        qint64 elapsed() const override { return m_elapsed; }

        void step(int ms)
        {
            m_elapsed += ms;
            advance();
        }

    protected:
        // The timer counts from the moment the driver starts.
        void start() override
        {
            m_elapsed = 0;
            QAnimationDriver::start();
        }

    private:
        qint64 m_elapsed = 0;
    };

    // Runs for as long as the clock exists, so that the timer never stops between animations
    // and restarts from the wall clock, nor sleeps through pending delays on a wall-clock timer
    // of its own: every delay then ends on a tick of this clock.
    class Keeper final : public QAbstractAnimation
    {
    public:
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int) override {}
    };

    Driver m_driver;
    Keeper m_keeper;
};
