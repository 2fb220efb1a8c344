/*
 * Checks where AlertPresenter sends an alert: to the desktop's notification service, to the
 * program's own window, or first to the one and then to the other. The fake service stores each
 * notification with its callbacks and answers nothing by itself, so a test decides when an answer
 * comes and whether it is an id or a failure. The fixture owns the stored lists, while the
 * presenter owns the fake that writes to them. What is on screen is read back from the presenter's
 * window stack.
 */
#include "app/alertpresenter.h"

#include "base/appversion.h"
#include "notify/mynotificationwindow.h"
#include "notify/notificationstack.h"

#include "tests/app/settingsfixture.h"
#include "tests/base/settingsbytes.h"
#include "tests/qtprint.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using platform::DesktopNotification;
using Urgency = DesktopNotification::Urgency;

namespace platform {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// DesktopNotification; elsewhere a failed comparison would not print the fields by name.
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
    // Keeping done beside the notification lets a test answer alerts late, and several that are
    // waiting at once.
    struct Sent
    {
        DesktopNotification notification;
        Done done;
        Events events;
    };

    // Holds references to the lists of the test, which must outlive the presenter that owns this
    // object.
    FakeNotifications(std::vector<Sent> &sent, std::vector<quint32> &closed)
        : m_sent(sent)
        , m_closed(closed)
    {
    }

    // Returns without calling done, so the presenter is left waiting as it would be for a real
    // service.
    void send(const DesktopNotification &notification, Done done, Events events) override
    {
        m_sent.push_back({notification, std::move(done), std::move(events)});
    }

    void close(quint32 id) override { m_closed.push_back(id); }

private:
    std::vector<Sent> &m_sent;
    std::vector<quint32> &m_closed;
};

// A window's caption and lines.
QStringList windowTexts(const AlertPresenter &presenter)
{
    QStringList texts;
    // Gives three texts a window, in the stack's order. The windows must be of the class
    // TMyNotificationWindow, as the result of the cast is used without a check.
    for (const auto *window : presenter.stack().List()) {
        const auto *alert = qobject_cast<const TMyNotificationWindow *>(window);
        texts << alert->windowTitle() << alert->Label1->text() << alert->Label2->text();
    }
    return texts;
}

// The presenter over settings with silent alerts and the service switched on, unless a test
// switches it off.
class AlertPresenterTest : public SettingsTest
{
protected:
    // Builds a new presenter in place of the last one, so a reference from an earlier call must
    // not be used after this. The settings file is written before open().
    AlertPresenter &presenter(bool desktopNotifications = true)
    {
        QStringList lines{u"SoundLowBattery=None"_qs, u"SoundFullBattery=None"_qs};
        if (desktopNotifications)
            lines << u"DesktopNotifications=ON"_qs;
        writeBytes(path(), handWrittenFile(lines));
        m_presenter.emplace(open(), std::make_unique<FakeNotifications>(sent, closed));
        return *m_presenter;
    }

    // Both lists stand before m_presenter and are therefore destroyed after it, which the
    // references in the fake need.
    std::vector<FakeNotifications::Sent> sent;
    std::vector<quint32> closed; // the ids the presenter took off the screen
    std::optional<AlertPresenter> m_presenter;
};

// Holds the fields that the tested alerts have in common, in the order of the aggregate: true
// stands for the suppressed sound and 5000 for the timeout in milliseconds.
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and would otherwise still hold the alert of the row
        // before, so the size of 1 below would fail.
        sent.clear();
        AlertPresenter &alerts = presenter();
        c.alert(alerts);
        // Must stop the test on failure, as sent[0] is read next.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].notification, c.expected);
        // Any id tells the presenter that the service took the alert, after which no window may
        // open.
        sent[0].done(1);
        EXPECT_EQ(windowTexts(alerts), QStringList()) << "a window as well";
    }
}

// The first full alert has nothing to replace and sends 0. The low alert between is answered with
// 8 and must not change what the next full alert replaces, so the two repeats both send 7.
TEST_F(AlertPresenterTest, ARepeatOfTheFullAlertReplacesTheLastOne)
{
    AlertPresenter &alerts = presenter();
    alerts.present(AlertKind::Full, 95);
    // The answer has to come before the next alert, as the id in it is what a later full alert
    // names for replacement.
    sent.back().done(7);
    alerts.present(AlertKind::Low, 9);
    sent.back().done(8);
    alerts.present(AlertKind::Full, 96);
    sent.back().done(7);
    alerts.present(AlertKind::Full, 97);

    std::vector<quint32> replaced;
    for (const auto &s : sent)
        replaced.push_back(s.notification.replacesId);
    EXPECT_EQ(replaced, (std::vector<quint32>{0, 0, 7, 7}));
}

// Two alerts wait at once, so the presenter must keep the texts of both until their answers come.
TEST_F(AlertPresenterTest, AFailedAlertFallsBackToTheWindowOnceTheAnswerComes)
{
    AlertPresenter &alerts = presenter();
    alerts.present(AlertKind::Low, 9);
    alerts.ModernNotificationGoster(u"Title"_qs, u"one"_qs, u"two"_qs);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(windowTexts(alerts), QStringList());

    // No value instead of an id means that the alert could not be shown; the windows then open in
    // the order of the answers.
    sent[0].done(std::nullopt);
    sent[1].done(std::nullopt);

    EXPECT_EQ(windowTexts(alerts),
              (QStringList{AppName, u"Low Battery"_qs, u"Battery Percentage: 9%"_qs, u"Title"_qs,
                           u"one"_qs, u"two"_qs}));
}

TEST_F(AlertPresenterTest, SwitchedOffEachAlertShowsItsWindowAndNothingIsSent)
{
    AlertPresenter &alerts = presenter(false);
    alerts.present(AlertKind::Full, 95);
    alerts.ModernNotificationGoster(u"Title"_qs, u"one"_qs, u"two"_qs);

    // The fake is in place here as well, so an empty list shows that the presenter did not call
    // it.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(windowTexts(alerts),
              (QStringList{AppName, u"Full Battery"_qs, u"Battery Percentage: 95%"_qs, u"Title"_qs,
                           u"one"_qs, u"two"_qs}));
}

} // namespace
