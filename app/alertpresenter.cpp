/*
 * Turns an alert into a notification window and a sound: present composes the texts, hands the
 * window to the stack, then plays the file the settings give for that kind.
 */
#include "alertpresenter.h"

#include "base/appversion.h"
#include "notify/mynotificationwindow.h"
#include "notify/notificationstack.h"
#include "settings.h"

// The settings are kept by reference and must outlive the presenter; the sound file is asked for
// anew at each alert.
AlertPresenter::AlertPresenter(const Settings &settings)
    : m_settings(settings)
    , FStack(std::make_unique<TNotificationStack>())
{
}

AlertPresenter::~AlertPresenter()
{
    // The engine is shut down here, before the members are destroyed.
    m_sound.FreeSoundEngine();
}

bool AlertPresenter::InitSoundEngine()
{
    return m_sound.InitSoundEngine();
}

void AlertPresenter::present(AlertKind kind, int percent)
{
    const bool low = kind == AlertKind::Low;
    ModernNotificationGoster(AppName, low ? u"Low Battery"_qs : u"Full Battery"_qs,
                             u"Battery Percentage: "_qs + QString::number(percent) + u'%');
    m_sound.PlayAlertSound(m_settings.soundFile(kind));
}

void AlertPresenter::ModernNotificationGoster(const QString &baslik, const QString &metin1,
                                              const QString &metin2)
{
    auto *window = new TMyNotificationWindow;
    // The window's own 5-second close always comes first, so this countdown never runs out.
    window->setCloseTimeout(6000);
    window->setWindowTitle(baslik);
    window->setColors(QColor(45, 45, 45), QColor(153, 153, 153));
    window->setLines(metin1, metin2);
    // The title, colours and lines are set first, so the stack receives a finished window.
    FStack->Add(window);
}
