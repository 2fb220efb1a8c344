/*
 * Drives AlertPresenter with a fake notification service and checks where an alert ends up: as a
 * request to the service, as a window on the presenter's stack, or nowhere. The fake keeps a
 * request together with its callbacks, and the test plays the service by calling done with an id,
 * or with nullopt for a failure, and then the events for a click or a close. The lists of requests
 * and closed ids belong to the fixture, so they outlive a presenter. The countdown tests also
 * count cancels, to tell the user's from the program's own end.
 */
#include "alerts/alertpresenter.h"

#include "base/appversion.h"
#include "notify/mynotificationwindow.h"
#include "notify/notificationstack.h"

#include "tests/qtprint.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using platform::DesktopNotification;
using platform::DesktopNotifications;
using Urgency = DesktopNotification::Urgency;

namespace platform {

// GoogleTest finds this by the argument's namespace, so it has to stand in platform, beside the
// type; elsewhere a failed comparison would not print the fields as text.
void PrintTo(const DesktopNotification &n, std::ostream *out)
{
    *out << '{' << n.appName.toStdString() << ", " << n.iconName.toStdString() << ", "
         << n.summary.toStdString() << ", " << n.body.toStdString() << ", urgency "
         << int(n.urgency) << ", " << n.category.toStdString() << ", quiet " << n.suppressSound
         << ", " << n.expireTimeoutMs << " ms, replaces " << n.replacesId << '}';
}

} // namespace platform

namespace {

// Keeps what was sent; the test answers for the service.
class FakeNotifications final : public platform::DesktopNotifications
{
public:
    // One request with the two callbacks that came with it: done gives the answer to the sending,
    // events tell what happens to the notification afterwards.
    struct Sent
    {
        DesktopNotification notification;
        Done done;
        Events events;
    };

    // The lists are held by reference because the presenter takes ownership of the fake; a test
    // reads them without reaching into the presenter, even after it is gone.
    FakeNotifications(std::vector<Sent> &sent, std::vector<quint32> &closed)
        : m_sent(sent)
        , m_closed(closed)
    {
    }

    void send(const DesktopNotification &notification, Done done, Events events) override
    {
        // Nothing is answered here, so a request stays pending until the test calls done, and the
        // state in between can be looked at.
        m_sent.push_back({notification, std::move(done), std::move(events)});
    }

    void close(quint32 id) override { m_closed.push_back(id); }
    // Answers within the call, so a test can look for windows right after present() without
    // running an event loop.
    void askHolding(std::function<void(bool)> done) override { done(holding); }

    bool holding = false; // the user's Do Not Disturb

private:
    std::vector<Sent> &m_sent;
    std::vector<quint32> &m_closed;
};

// A window's caption and lines.
QStringList windowTexts(const AlertPresenter &presenter)
{
    // Three entries a window, in the stack's order: caption, first line, second line.
    QStringList texts;
    for (const auto *window : presenter.stack().List()) {
        const auto *alert = qobject_cast<const TMyNotificationWindow *>(window);
        texts << alert->windowTitle() << alert->Label1->text() << alert->Label2->text();
    }
    return texts;
}

// The presenter with silent alerts and the service switched on, unless a test switches it off.
class AlertPresenterTest : public testing::Test
{
protected:
    // Each call destroys the presenter made before and builds a new one, so a reference from an
    // earlier call must not be used afterwards. The lists of sent and closed are not emptied here;
    // a test that needs them fresh clears them itself.
    AlertPresenter &presenter(bool desktopNotifications = true, bool holding = false)
    {
        auto notifications = std::make_unique<FakeNotifications>(sent, closed);
        notifications->holding = holding;
        m_presenter.emplace(std::move(notifications));
        AlertChoices choices;
        choices.low.soundFile = choices.full.soundFile = u"None"_qs;
        choices.desktopNotifications = desktopNotifications;
        m_presenter->setChoices(choices);
        return *m_presenter;
    }

    // Both lists stand before m_presenter so that they are destroyed after it: a presenter that
    // ends during a countdown still closes its notification, which writes to closed.
    std::vector<FakeNotifications::Sent> sent;
    std::vector<quint32> closed; // the ids the presenter took off the screen
    std::optional<AlertPresenter> m_presenter;
};

// The values go by position and must follow the order of the struct's fields. After the category
// come the suppressed sound, a timeout of 5000 ms, the id to replace (0 for a new notification)
// and no actions.
DesktopNotification expected(const QString &summary, const QString &body, Urgency urgency,
                             quint32 replacesId = 0)
{
    return {u"Ampelora"_qs, u"com.zelvion.Ampelora"_qs,
            summary,        body,
            urgency,        u"device"_qs,
            true,           5000,
            replacesId,     {}};
}

TEST_F(AlertPresenterTest, EachAlertGoesToTheServiceWithItsFields)
{
    struct Case
    {
        const char *name;
        std::function<void(AlertPresenter &)> alert;
        DesktopNotification expected;
    };
    const std::vector<Case> cases = {
        {"low", [](AlertPresenter &p) { p.present(AlertKind::Low, 9); },
         expected(u"Low Battery"_qs, u"Battery Percentage: 9%"_qs, Urgency::Critical)},
        {"full", [](AlertPresenter &p) { p.present(AlertKind::Full, 95); },
         expected(u"Full Battery"_qs, u"Battery Percentage: 95%"_qs, Urgency::Normal)},
        {"any other",
         [](AlertPresenter &p) { p.ModernNotificationGoster(u"Title"_qs, u"one"_qs, u"two"_qs); },
         expected(u"Title"_qs, u"one\ntwo"_qs, Urgency::Normal)},
        {"a refusal at the critical level, which stays until dismissed",
         [](AlertPresenter &p) { p.presentRefusal(u"Cannot Suspend"_qs, u"Why."_qs); },
         [] {
             DesktopNotification refusal =
                 expected(u"Cannot Suspend"_qs, u"Why."_qs, Urgency::Critical);
             // Zero means no expiry in the desktop notification protocol, in place of the 5000 ms
             // the other alerts get.
             refusal.expireTimeoutMs = 0;
             return refusal;
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        // A new presenter for each case has no earlier id to replace, which is why the expected
        // replacesId is 0 throughout.
        AlertPresenter &alerts = presenter();
        c.alert(alerts);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].notification, c.expected);
        // An id means the service has shown it, so no window may come on top.
        sent[0].done(1);
        EXPECT_EQ(windowTexts(alerts), QStringList()) << "a window as well";
    }
}

TEST_F(AlertPresenterTest, ARepeatOfTheFullAlertReplacesTheLastOne)
{
    AlertPresenter &alerts = presenter();
    alerts.present(AlertKind::Full, 95);
    sent.back().done(7);
    // The low alert between the two full ones shows that the kinds keep separate ids: with one
    // shared id, the next full alert would replace 8 and not 7.
    alerts.present(AlertKind::Low, 9);
    sent.back().done(8);
    alerts.present(AlertKind::Full, 96);
    // A replacement keeps its id, so the service answers 7 again and the fourth alert also
    // replaces 7.
    sent.back().done(7);
    alerts.present(AlertKind::Full, 97);

    std::vector<quint32> replaced;
    for (const auto &s : sent)
        replaced.push_back(s.notification.replacesId);
    EXPECT_EQ(replaced, (std::vector<quint32>{0, 0, 7, 7}));
}

// Each alert's last notification is taken off once, when what it told no longer holds; others
// are left to their own timeout.
TEST_F(AlertPresenterTest, AWithdrawnAlertsNotificationIsTakenOff)
{
    AlertPresenter &alerts = presenter();
    // Nothing has been shown yet, so this must close nothing. The check for exactly {7} further
    // down covers this call and the repeated withdrawal too.
    alerts.withdraw(AlertKind::Full);
    alerts.present(AlertKind::Full, 95);
    sent.back().done(7);
    alerts.present(AlertKind::Low, 9);
    sent.back().done(8);
    alerts.ModernNotificationGoster(u"Title"_qs, u"one"_qs, u"two"_qs);
    sent.back().done(9);
    alerts.withdraw(AlertKind::Full);
    alerts.withdraw(AlertKind::Full);
    EXPECT_EQ(closed, std::vector<quint32>{7});
    alerts.withdraw(AlertKind::Low);
    EXPECT_EQ(closed, (std::vector<quint32>{7, 8}));
    // A full alert after the withdrawal still replaces the last one.
    alerts.present(AlertKind::Full, 96);
    EXPECT_EQ(sent.back().notification.replacesId, 7u);
}

// Do Not Disturb holds the alerts: the service holds its notification, the program's window does
// not come; the countdown, which warns of an action, comes all the same.
TEST_F(AlertPresenterTest, DoNotDisturbHoldsTheAlertsButNotTheCountdown)
{
    // With the service switched off there is nobody else to hold the alerts, so the presenter
    // itself has to ask about Do Not Disturb.
    AlertPresenter &windows = presenter(false, true);
    windows.present(AlertKind::Low, 9);
    windows.present(AlertKind::Full, 95);
    EXPECT_EQ(windowTexts(windows), QStringList());
    windows.startCountdown(CriticalAction::Suspend, 60, [] {});
    // The one window is the countdown's; the two held alerts have not joined it.
    EXPECT_EQ(windows.stack().List().size(), 1);
    windows.endCountdown();

    sent.clear();
    AlertPresenter &service = presenter(true, true);
    service.present(AlertKind::Low, 9);
    ASSERT_EQ(sent.size(), 1u) << "the service holds it itself";
    EXPECT_EQ(sent[0].notification.summary, u"Low Battery"_qs);
}

TEST_F(AlertPresenterTest, AFailedAlertFallsBackToTheWindowOnceTheAnswerComes)
{
    AlertPresenter &alerts = presenter();
    alerts.present(AlertKind::Low, 9);
    alerts.ModernNotificationGoster(u"Title"_qs, u"one"_qs, u"two"_qs);
    ASSERT_EQ(sent.size(), 2u);
    // While the answers are pending there is no window yet: one shown now would double a
    // notification that succeeds.
    EXPECT_EQ(windowTexts(alerts), QStringList());

    sent[0].done(std::nullopt);
    sent[1].done(std::nullopt);

    // A battery alert's window carries the program's name as caption and its title as first line,
    // while another notice has its title in the caption and both its lines below.
    EXPECT_EQ(windowTexts(alerts),
              (QStringList{AppName, u"Low Battery"_qs, u"Battery Percentage: 9%"_qs, u"Title"_qs,
                           u"one"_qs, u"two"_qs}));
}

TEST_F(AlertPresenterTest, SwitchedOffEachAlertShowsItsWindowAndNothingIsSent)
{
    AlertPresenter &alerts = presenter(false);
    alerts.present(AlertKind::Full, 95);
    alerts.ModernNotificationGoster(u"Title"_qs, u"one"_qs, u"two"_qs);

    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(windowTexts(alerts),
              (QStringList{AppName, u"Full Battery"_qs, u"Battery Percentage: 95%"_qs, u"Title"_qs,
                           u"one"_qs, u"two"_qs}));
}

const QString CountdownLine = u"Suspending in 60 s — plug in to cancel"_qs;

// The countdown's window on the stack, still open; null when there is none.
TMyNotificationWindow *countdownWindow(const AlertPresenter &presenter)
{
    const auto &open = presenter.stack().List();
    // Null also when several windows are open, so a test that finds the window has checked that it
    // stands alone.
    return open.size() == 1 ? qobject_cast<TMyNotificationWindow *>(open.first()) : nullptr;
}

TEST_F(AlertPresenterTest, TheCountdownWindowStaysAndShowsTheSecondsLeftUntilItEnds)
{
    AlertPresenter &alerts = presenter(false);
    int cancels = 0;
    alerts.startCountdown(CriticalAction::Suspend, 60, [&] { ++cancels; });
    EXPECT_EQ(windowTexts(alerts), (QStringList{AppName, u"Critical Battery"_qs, CountdownLine}));
    TMyNotificationWindow *window = countdownWindow(alerts);
    ASSERT_NE(window, nullptr);
    // Found by object name, so the window's timer has to keep the name Timer1.
    const auto *lifetime = window->findChild<QTimer *>(u"Timer1"_qs);
    ASSERT_NE(lifetime, nullptr);
    EXPECT_FALSE(lifetime->isActive()) << "it would close after five seconds";
    EXPECT_EQ(window->CloseTimeout(), 0);

    alerts.showCountdown(59);
    // The window takes over the new number at every call, unlike the notification, which is
    // renewed only every few seconds.
    alerts.showCountdown(1);
    EXPECT_EQ(window->Label2->text(), u"Suspending in 1 s — plug in to cancel"_qs);

    alerts.endCountdown();
    // The window is read after its end, so closing it must not delete it on the spot.
    EXPECT_TRUE(window->isClosed());
    EXPECT_EQ(cancels, 0) << "the program's close taken for the user's";
    EXPECT_TRUE(sent.empty());
}

TEST_F(AlertPresenterTest, TheUserCancelsTheCountdownByAClickOnTheWindowOrClosingIt)
{
    struct Case
    {
        const char *name;
        std::function<void(TMyNotificationWindow &)> act;
    };
    const Case cases[] = {
        {"a click on the first line",
         [](TMyNotificationWindow &w) { QTest::mouseClick(w.Label1, Qt::LeftButton); }},
        {"a click on the second line",
         [](TMyNotificationWindow &w) { QTest::mouseClick(w.Label2, Qt::LeftButton); }},
        {"Escape", [](TMyNotificationWindow &w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertPresenter &alerts = presenter(false);
        int cancels = 0;
        // The callback ends the countdown while the click or key is still being handled. That
        // closes the window, and this close must not count as a second cancel: the count stays at
        // 1.
        alerts.startCountdown(CriticalAction::Hibernate, 60, [&] {
            ++cancels;
            alerts.endCountdown(); // as the rule ends it
        });
        TMyNotificationWindow *window = countdownWindow(alerts);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Label2->text(), u"Hibernating in 60 s — plug in to cancel"_qs);
        c.act(*window);
        EXPECT_EQ(cancels, 1);
        EXPECT_TRUE(window->isClosed());
        EXPECT_EQ(alerts.stack().List().size(), 0);
    }
}

TEST_F(AlertPresenterTest, TheCountdownGoesToTheServiceAsOneNotificationWithACancelAction)
{
    AlertPresenter &alerts = presenter();
    int cancels = 0;
    alerts.startCountdown(CriticalAction::PowerOff, 60, [&] { ++cancels; });
    ASSERT_EQ(sent.size(), 1u);
    DesktopNotification expectedCountdown = expected(
        u"Critical Battery"_qs, u"Powering off in 60 s — plug in to cancel"_qs, Urgency::Critical);
    // The timeout is the seconds left in milliseconds, so the notification lasts as long as the
    // countdown: 60 s give 60000, and the replacement at 55 s gives 55000.
    expectedCountdown.expireTimeoutMs = 60000;
    expectedCountdown.actions = {{u"cancel"_qs, u"Cancel"_qs}};
    EXPECT_EQ(sent[0].notification, expectedCountdown);
    sent[0].done(41);
    alerts.showCountdown(59);
    EXPECT_EQ(sent.size(), 1u) << "one notification for the whole countdown";
    EXPECT_EQ(windowTexts(alerts), QStringList());
    // Every few seconds the seconds left replace the body, in place.
    alerts.showCountdown(55);
    ASSERT_EQ(sent.size(), 2u);
    DesktopNotification replaced = expectedCountdown;
    replaced.body = u"Powering off in 55 s — plug in to cancel"_qs;
    replaced.expireTimeoutMs = 55000;
    replaced.replacesId = 41;
    EXPECT_EQ(sent[1].notification, replaced);
    sent[1].done(41);
    // One second after the replacement at 55 nothing new is sent, just as 59 sent nothing after
    // 60.
    alerts.showCountdown(54);
    EXPECT_EQ(sent.size(), 2u);

    // Refers to an element of sent, so nothing may be sent while it is in use: a growing vector
    // can move its elements. These are the first request's events, and they still work after the
    // replacement.
    const DesktopNotifications::Events &events = sent[0].events;
    ASSERT_TRUE(events.actionInvoked && events.closed);
    // Neither another action nor a notification that runs out is the user's cancel, so the count
    // stays at 0.
    events.actionInvoked(u"default"_qs);
    events.closed(DesktopNotifications::CloseReason::Expired);
    EXPECT_EQ(cancels, 0);
    events.actionInvoked(u"cancel"_qs);
    EXPECT_EQ(cancels, 1);
    // The callback here just counts and does not end the countdown, so it is still running and a
    // dismissal counts as a second cancel.
    events.closed(DesktopNotifications::CloseReason::Dismissed);
    EXPECT_EQ(cancels, 2) << "dismissed by the user";

    alerts.endCountdown();
    EXPECT_EQ(closed, std::vector<quint32>{41});
    // After endCountdown() a late event from the service must no longer reach the callback.
    events.actionInvoked(u"cancel"_qs);
    EXPECT_EQ(cancels, 2) << "a cancel after the end";
}

TEST_F(AlertPresenterTest, ACountdownTheServiceFailsOrLeavesComesAsTheWindowWithTheSecondsLeft)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeNotifications::Sent &)> fail;
    };
    const Case cases[] = {
        {"not shown", [](FakeNotifications::Sent &s) { s.done(std::nullopt); }},
        {"shown, then its service gone",
         [](FakeNotifications::Sent &s) {
             s.done(41);
             s.events.closed(DesktopNotifications::CloseReason::ServiceGone);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        AlertPresenter &alerts = presenter();
        int cancels = 0;
        alerts.startCountdown(CriticalAction::Suspend, 60, [&] {
            ++cancels;
            alerts.endCountdown(); // as the rule ends it
        });
        // Two seconds on, no second request is sent, but the presenter must remember the 58: the
        // window that steps in shows it, and not the 60 of the start.
        alerts.showCountdown(58);
        ASSERT_EQ(sent.size(), 1u);
        c.fail(sent[0]);
        EXPECT_EQ(windowTexts(alerts), (QStringList{AppName, u"Critical Battery"_qs,
                                                    u"Suspending in 58 s — plug in to cancel"_qs}));
        EXPECT_EQ(cancels, 0) << "taken for the user's cancel";
        alerts.showCountdown(57);
        TMyNotificationWindow *window = countdownWindow(alerts);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Label2->text(), u"Suspending in 57 s — plug in to cancel"_qs);

        // The user cancels there; nothing is asked of the service.
        QTest::mouseClick(window->Label1, Qt::LeftButton);
        EXPECT_EQ(cancels, 1);
        EXPECT_EQ(alerts.stack().List().size(), 0);
        // This holds for the second case as well, where id 41 was given: its service is gone, so
        // there is nothing left to close.
        EXPECT_TRUE(closed.empty());
    }
}

TEST_F(AlertPresenterTest, ThePresentersEndTakesTheCountdownsNotificationAwayWithoutACancel)
{
    AlertPresenter &alerts = presenter();
    int cancels = 0;
    alerts.startCountdown(CriticalAction::Suspend, 60, [&] { ++cancels; });
    ASSERT_EQ(sent.size(), 1u);
    sent[0].done(41);

    // Destroys the presenter in mid-countdown, so alerts must not be used from here on. The
    // notification goes, since nothing would update it any more, but the callback is not called.
    m_presenter.reset(); // as the program ends
    EXPECT_EQ(closed, std::vector<quint32>{41});
    EXPECT_EQ(cancels, 0);
}

TEST_F(AlertPresenterTest, AnAnswerThatComesAfterTheCountdownEndedTakesItsNotificationAway)
{
    AlertPresenter &alerts = presenter();
    alerts.startCountdown(CriticalAction::Suspend, 60, [] {});
    // The first countdown ends before its id is known, so there is nothing to close yet; the
    // presenter has to do it when the answer comes.
    alerts.endCountdown();
    alerts.startCountdown(CriticalAction::Suspend, 60, [] {});
    ASSERT_EQ(sent.size(), 2u);
    // Id 5 belongs to the countdown that is over and is closed at once. Id 6 belongs to the
    // running one and is closed at its end; mixing them up would take away the wrong notification.
    sent[0].done(5); // the first countdown's, late
    sent[1].done(6);
    EXPECT_EQ(closed, std::vector<quint32>{5});
    alerts.endCountdown();
    EXPECT_EQ(closed, (std::vector<quint32>{5, 6}));

    alerts.startCountdown(CriticalAction::Suspend, 60, [] {});
    alerts.endCountdown();
    // A failure normally brings the window in place of the notification, but this third countdown
    // is already over.
    sent[2].done(std::nullopt);
    EXPECT_EQ(windowTexts(alerts), QStringList()) << "a window for a countdown that is over";
}

} // namespace
