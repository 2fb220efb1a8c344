/*
 * Puts alerts, refusals and the critical countdown on the screen, through the desktop's
 * notification service or in the program's own window, and plays the sounds. An alert first asks
 * the service whether notifications are held back, and is shown from the answer. A service that
 * fails to show something gives no id, and the window then comes with the same text. The countdown
 * is kept in m_countdown, and its callbacks carry its number, so that a late answer cannot touch a
 * newer one. Starting a countdown ends the one before.
 */
#include "alertpresenter.h"

#include "base/appversion.h"
#include "lang/languages.h"
#include "notify/mynotificationwindow.h"
#include "notify/notificationstack.h"

#include <utility>

namespace {

using platform::DesktopNotification;
using platform::DesktopNotifications;

// The service hands this key back when the button is pressed. It stays the same in every language,
// while the button's label is translated.
const QString CancelKey = u"cancel"_qs;

// The fields every alert shares; the service shows the program's name and icon, and keeps quiet
// since the program plays the sound the user chose.
DesktopNotification notificationOf(const QString &summary, const QString &body,
                                   DesktopNotification::Urgency urgency)
{
    // Callers change what differs: a refusal and the countdown set their own timeout, a full alert
    // and the countdown set replacesId, and the countdown adds its action. A replacesId of 0 asks
    // for a new notification.
    return {
        .appName = u"Ampelora"_qs,
        .iconName = QStringLiteral(AMPELORA_APP_ID),
        .summary = summary,
        .body = body,
        .urgency = urgency,
        .category = u"device"_qs,
        .suppressSound = true,
        .expireTimeoutMs = 5000,
        .replacesId = 0,
        .actions = {},
    };
}

// The dark alert window, not yet on the stack.
TMyNotificationWindow *alertWindow(const QString &caption, const QString &firstLine,
                                   const QString &secondLine)
{
    // It has no parent, so each caller must pass it on to FStack->Add().
    auto *window = new TMyNotificationWindow;
    window->setWindowTitle(caption);
    window->setColors(QColor(45, 45, 45), QColor(153, 153, 153));
    window->setLines(firstLine, secondLine);
    return window;
}

} // namespace

AlertPresenter::AlertPresenter(std::unique_ptr<platform::DesktopNotifications> notifications)
    : FStack(std::make_unique<TNotificationStack>())
    , m_notifications(std::move(notifications))
{
}

AlertPresenter::~AlertPresenter()
{
    // The countdown's notification would outlive the program on the desktop, with a Cancel that
    // nobody hears.
    endCountdown();
    m_sound.FreeSoundEngine();
}

bool AlertPresenter::InitSoundEngine()
{
    return m_sound.InitSoundEngine();
}

void AlertPresenter::setChoices(const AlertChoices &choices)
{
    m_choices = choices;
}

void AlertPresenter::present(AlertKind kind, int percent)
{
    // The answer comes through a callback, so the kind and percent are copied into it. The choices
    // are read only in presentNow(), so a change made in the meantime counts.
    m_notifications->askHolding(
        [this, kind, percent](bool held) { presentNow(kind, percent, held); });
}

void AlertPresenter::presentNow(AlertKind kind, int percent, bool held)
{
    // Whatever is not Low is worded as the full alert. Low at 20 gives "Low Battery" and "Battery
    // Percentage: 20%" with critical urgency.
    const bool low = kind == AlertKind::Low;
    const QString title = low ? u"Low Battery"_qs : u"Full Battery"_qs;
    const QString percentLine = u"Battery Percentage: "_qs + QString::number(percent) + u'%';
    DesktopNotification notification = notificationOf(title, percentLine,
                                                      low ? DesktopNotification::Urgency::Critical
                                                          : DesktopNotification::Urgency::Normal);
    // A repeat of the full alert takes the place of the last one.
    if (!low)
        notification.replacesId = m_lastFullId;
    if (held && !m_choices.desktopNotifications)
        return;
    // The pointer names the field that gets the service's id, which withdraw() later uses to close
    // this alert.
    show(AppName, title, percentLine, notification, low ? &m_shownLowId : &m_shownFullId);
    if (!held)
        m_sound.PlayAlertSound(m_choices.alert(kind).soundFile);
}

void AlertPresenter::withdraw(AlertKind kind)
{
    quint32 &shown = kind == AlertKind::Low ? m_shownLowId : m_shownFullId;
    // The id is set to 0 as it is handed over, so a second withdraw() closes nothing.
    if (shown != 0)
        m_notifications->close(std::exchange(shown, 0));
}

void AlertPresenter::ModernNotificationGoster(const QString &baslik, const QString &metin1,
                                              const QString &metin2)
{
    // The service takes one body text, so the two lines are joined by a line break; the window
    // gets them apart. With no field for the id, withdraw() cannot reach this one.
    show(baslik, metin1, metin2,
         notificationOf(baslik, metin1 + u'\n' + metin2, DesktopNotification::Urgency::Normal),
         nullptr);
}

void AlertPresenter::presentRefusal(const QString &firstLine, const QString &secondLine)
{
    DesktopNotification notification =
        notificationOf(firstLine, secondLine, DesktopNotification::Urgency::Critical);
    // The action did not happen and the battery runs on: the user must see why.
    notification.expireTimeoutMs = 0;
    show(AppName, firstLine, secondLine, notification, nullptr, true);
}

void AlertPresenter::show(const QString &caption, const QString &firstLine,
                          const QString &secondLine, DesktopNotification notification,
                          quint32 *shown, bool stays)
{
    // The service's timeout does not reach the window, so stays carries the same wish for it.
    if (!m_choices.desktopNotifications) {
        showWindow(caption, firstLine, secondLine, stays);
        return;
    }
    // The field's address tells a full alert from the others, so no kind has to be passed along.
    const bool full = shown == &m_shownFullId;
    // The answer may come after show() has returned, so the texts are captured as copies. The
    // pointer shown may be kept because it is null or points to a member of this object.
    m_notifications->send(notification,
                          [=, this](std::optional<quint32> id) {
                              if (!id) {
                                  showWindow(caption, firstLine, secondLine, stays);
                                  return;
                              }
                              // This id is kept for the next full alert to replace, even after
                              // withdraw() has set m_shownFullId to 0.
                              if (full)
                                  m_lastFullId = *id;
                              if (shown)
                                  *shown = *id;
                          },
                          {});
}

void AlertPresenter::showWindow(const QString &caption, const QString &firstLine,
                                const QString &secondLine, bool stays)
{
    TMyNotificationWindow *window = alertWindow(caption, firstLine, secondLine);
    if (stays)
        window->stayOpen();
    FStack->Add(window);
}

void AlertPresenter::startCountdown(CriticalAction action, int secondsLeft,
                                    std::function<void()> cancelled)
{
    // An earlier countdown is taken down without its cancelled function being called.
    endCountdown();
    // Callbacks of countdown 3 that arrive while 4 runs carry the old number and are ignored.
    ++m_countdownNumber;
    m_countdown = Countdown{action, secondsLeft, std::move(cancelled), {}, {}};
    if (m_choices.desktopNotifications)
        sendCountdown();
    else
        showCountdownWindow();
    // Unlike present(), this does not ask whether notifications are held back; the low alert's
    // sound is played either way.
    m_sound.PlayAlertSound(m_choices.low.soundFile);
}

void AlertPresenter::sendCountdown()
{
    DesktopNotification notification = notificationOf(
        CriticalBatteryTitle(), CountdownLine(m_countdown->action, m_countdown->secondsLeft),
        DesktopNotification::Urgency::Critical);
    // The notification is to last as long as the countdown: 60 seconds left gives 60000 ms.
    notification.expireTimeoutMs = m_countdown->secondsLeft * 1000;
    notification.actions = {{CancelKey, TranslateString(u"Cancel"_qs)}};
    // The first send has no id yet and passes 0. A later one passes the id it got, so the text
    // changes in place.
    notification.replacesId = m_countdown->notificationId.value_or(0);
    const quint64 number = m_countdownNumber;
    DesktopNotifications::Events events{
        .actionInvoked =
            [this, number](const QString &key) {
                if (key == CancelKey)
                    countdownCancelled(number);
            },
        .closed =
            [this, number](DesktopNotifications::CloseReason reason) {
                // Dismissing the notification counts as the user's cancel. If the service goes
                // away the window takes over, and other reasons leave the countdown as it is.
                if (reason == DesktopNotifications::CloseReason::Dismissed)
                    countdownCancelled(number);
                else if (reason == DesktopNotifications::CloseReason::ServiceGone)
                    countdownNotificationGone(number);
            },
    };
    const auto answered = [this, number](std::optional<quint32> id) {
        // Both tests are needed: endCountdown() leaves the number unchanged, so an ended countdown
        // is known by the empty m_countdown and a replaced one by its number. Without them the
        // late notification would stay up with nothing left to close it.
        if (!m_countdown || number != m_countdownNumber) {
            // The countdown ended while the service was asked.
            if (id)
                m_notifications->close(*id);
            return;
        }
        if (id)
            m_countdown->notificationId = id;
        else
            showCountdownWindow();
    };
    m_notifications->send(notification, answered, std::move(events));
}

void AlertPresenter::showCountdownWindow()
{
    TMyNotificationWindow *window =
        alertWindow(AppName, CriticalBatteryTitle(),
                    CountdownLine(m_countdown->action, m_countdown->secondsLeft));
    window->stayOpen();
    // Any closing of the window counts as a cancel while this countdown runs. The window is also
    // the connection's context, so the connection ends with it.
    QObject::connect(window, &TNotificationWindow::closing, window,
                     [this, number = m_countdownNumber] { countdownCancelled(number); });
    m_countdown->window = window;
    FStack->Add(window);
}

void AlertPresenter::showCountdown(int secondsLeft)
{
    if (!m_countdown)
        return;
    // Stored even when nothing is redrawn, since a window that comes later, after the service
    // failed, takes its seconds from here.
    m_countdown->secondsLeft = secondsLeft;
    // The window is updated on each call, the notification only at multiples of
    // CountdownNotificationStep and once its id is known. Zero is left out because it would become
    // a timeout of 0, which means that the notification does not expire.
    if (m_countdown->window)
        m_countdown->window->setLines(CriticalBatteryTitle(),
                                      CountdownLine(m_countdown->action, secondsLeft));
    else if (m_countdown->notificationId && secondsLeft > 0
             && secondsLeft % CountdownNotificationStep == 0)
        sendCountdown();
}

void AlertPresenter::endCountdown()
{
    if (!m_countdown)
        return;
    // Gone first, so that the window's closing is not taken for the user's cancel.
    const Countdown countdown = *std::exchange(m_countdown, std::nullopt);
    // The QPointer is null when the window has already been deleted.
    if (countdown.window)
        countdown.window->Close();
    if (countdown.notificationId)
        m_notifications->close(*countdown.notificationId);
}

void AlertPresenter::countdownNotificationGone(quint64 number)
{
    if (!m_countdown || number != m_countdownNumber)
        return;
    // The id went with the service. Without the reset, endCountdown() would ask to close a
    // notification that is no longer there.
    m_countdown->notificationId.reset();
    showCountdownWindow();
}

void AlertPresenter::countdownCancelled(quint64 number)
{
    if (!m_countdown || number != m_countdownNumber || !m_countdown->cancelled)
        return;
    // A copy: the cancel ends the countdown, and with it the one held there.
    const std::function<void()> cancelled = m_countdown->cancelled;
    cancelled();
}
