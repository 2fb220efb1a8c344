/*
 * Turns an alert into a notification and a sound. The public methods prepare each text in two
 * forms, as lines for the program's own window and as a notification for the desktop's service,
 * and show() picks one by the user's setting. The service answers later, so the window is also the
 * fallback when that answer brings no id. The id of the last full alert is kept between calls for
 * the next one to replace.
 */
#include "alertpresenter.h"

#include "base/appversion.h"
#include "notify/mynotificationwindow.h"
#include "notify/notificationstack.h"
#include "settings.h"

namespace {

using platform::DesktopNotification;

// The fields every alert shares; the service shows the program's name and icon, and keeps quiet
// since the program plays the sound the user chose.
DesktopNotification notificationOf(const QString &summary, const QString &body,
                                   DesktopNotification::Urgency urgency)
{
    // A replacesId of 0 asks for a new notification; show() overwrites it for a full alert.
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

} // namespace

AlertPresenter::AlertPresenter(const Settings &settings,
                               std::unique_ptr<platform::DesktopNotifications> notifications)
    : m_settings(settings)
    , FStack(std::make_unique<TNotificationStack>())
    , m_notifications(std::move(notifications))
{
}

AlertPresenter::~AlertPresenter()
{
    m_sound.FreeSoundEngine();
}

bool AlertPresenter::InitSoundEngine()
{
    return m_sound.InitSoundEngine();
}

void AlertPresenter::present(AlertKind kind, int percent)
{
    const bool low = kind == AlertKind::Low;
    // A low alert at 9 percent gives "Low Battery" and "Battery Percentage: 9%".
    const QString title = low ? u"Low Battery"_qs : u"Full Battery"_qs;
    const QString percentLine = u"Battery Percentage: "_qs + QString::number(percent) + u'%';
    // The last argument marks the full alert, so a low alert is sent as a new notification each
    // time.
    show(AppName, title, percentLine,
         notificationOf(title, percentLine,
                        low ? DesktopNotification::Urgency::Critical
                            : DesktopNotification::Urgency::Normal),
         !low);
    // Started without waiting for the service's answer, and whichever way the notification went.
    m_sound.PlayAlertSound(m_settings.soundFile(kind));
}

void AlertPresenter::ModernNotificationGoster(const QString &baslik, const QString &metin1,
                                              const QString &metin2)
{
    show(baslik, metin1, metin2,
         notificationOf(baslik, metin1 + u'\n' + metin2, DesktopNotification::Urgency::Normal),
         false);
}

void AlertPresenter::show(const QString &caption, const QString &firstLine,
                          const QString &secondLine, DesktopNotification notification,
                          bool fullAlert)
{
    // The setting is read at each alert, so a change takes effect with the next one.
    if (!m_settings.desktopNotifications()) {
        showWindow(caption, firstLine, secondLine);
        return;
    }
    if (fullAlert)
        notification.replacesId = m_lastFullId;
    // The texts are captured by value: the parameters are references to the caller's strings, and
    // the answer may come after show() has returned.
    m_notifications->send(
        notification,
        [=, this](std::optional<quint32> id) {
            if (!id) {
                showWindow(caption, firstLine, secondLine);
                return;
            }
            // Stored at each full alert, as the service may give the replacement another id.
            if (fullAlert)
                m_lastFullId = *id;
        },
        {});
}

void AlertPresenter::showWindow(const QString &caption, const QString &firstLine,
                                const QString &secondLine)
{
    auto *window = new TMyNotificationWindow;
    // The window's own 5-second close always comes first, so this countdown never runs out.
    window->setCloseTimeout(6000);
    // The window gets its caption, colours and lines before Add() hands it to the stack.
    window->setWindowTitle(caption);
    window->setColors(QColor(45, 45, 45), QColor(153, 153, 153));
    window->setLines(firstLine, secondLine);
    FStack->Add(window);
}
