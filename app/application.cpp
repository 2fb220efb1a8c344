/*
 * Ties the program's parts together: readings flow from the battery monitor to the window, the
 * tray's tool tip and the insight run, and the user's choices come back as signals. A changed
 * setting takes a round trip: it is stored, the alert rules are applied anew, and the window is
 * shown what was stored. The constructor builds and connects; FormCreate must follow before the
 * user can act, since it creates the settings that the handlers use. A restart stops answering
 * later starts, launches the successor and then quits.
 */
#include "application.h"

#include "about/aboutbox.h"
#include "alerts/alertdesk.h"
#include "alerts/alertpresenter.h"
#include "appform.h"
#include "base/appversion.h"
#include "base/programfolders.h"
#include "base/programlog.h"
#include "base/serverconfig.h"
#include "errorbox.h"
#include "helpaddress.h"
#include "insightrun.h"
#include "lang/languagechoice.h"
#include "lang/languages.h"
#include "lang/pageopening.h"
#include "lang/restartscript.h"
#include "lang/translateform.h"
#include "notify/formcontrols.h"
#include "online/feedbackform.h"
#include "online/updatecheckrun.h"
#include "platform/autostart.h"
#include "platform/desktoplinks.h"
#include "platform/desktopnotifications.h"
#include "platform/instancechannel.h"
#include "platform/runningprogram.h"
#include "settings.h"
#include "startuprules.h"
#include "traytooltip.h"
#include "windowtray.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// The name of the program's desktop entry, which its autostart entry shares.
const QString DesktopAppId = QStringLiteral(AMPELORA_APP_ID);

} // namespace

// Members are initialised in the order the class declares them, whatever the order here: m_alerts
// must be declared before m_desk, and m_window before m_tray, as the later one is built from the
// earlier. The AlertPresenter belongs to m_desk through the unique_ptr; m_alerts is a second,
// plain pointer to it, which must not be deleted or used after m_desk is gone.
Application::Application(const platform::ProgramPath &program, const QStringList &arguments,
                         platform::InstanceChannel *instance, bool serverConfigured,
                         std::unique_ptr<platform::SystemPower> power)
    : m_executablePath(program.path)
    , m_executableBytes(program.bytes)
    , m_arguments(arguments)
    , m_instance(instance)
    , m_serverConfigured(serverConfigured)
    , m_alerts(new AlertPresenter(platform::CreateDesktopNotifications()))
    , m_desk(new AlertDesk(
          platform::CreatePowerStatusReader(), std::unique_ptr<AlertOutput>(m_alerts),
          std::move(power),
          CriticalLevelMemory(CriticalLevelMemory::userFilePath(), ChargeHistory::userFilePath()),
          {&std::chrono::system_clock::now, &std::chrono::steady_clock::now}, this))
    , m_insight(new InsightRun(
          std::make_unique<BatteryInsight>(platform::CreateBatteryDetailsReader(),
                                           ChargeHistory(ChargeHistory::userFilePath()),
                                           &QDateTime::currentSecsSinceEpoch),
          this))
    , m_updateCheck(new UpdateCheckRun(&ProgramUpdateCheckContext, this))
    , m_window(std::make_unique<TAppForm>())
    , m_tray(new WindowTray(m_window.get()))
{
    // Connected before FormCreate takes the first reading, so that reading already reaches the
    // window and the insight run.
    const BatteryMonitor *monitor = &m_desk->monitor();
    connect(monitor, &BatteryMonitor::displayChanged, m_window.get(), &TAppForm::ShowReading);
    connect(monitor, &BatteryMonitor::readingTaken, m_insight, &InsightRun::tick);
    // A plug-in or an unplug: the time remaining follows at once.
    connect(monitor, &BatteryMonitor::stateChanged, m_insight, &InsightRun::readNow);
    // Now rather than at its next reading, which may be half a minute away.
    connect(m_desk, &AlertDesk::resumed, m_insight, &InsightRun::readNow);
    connect(m_insight, &InsightRun::chargeLimitNoticeChanged, m_desk,
            &AlertDesk::setChargeLimitNotice);
    connect(m_updateCheck, &UpdateCheckRun::checkFinished, m_window.get(),
            &TAppForm::showUpdateNotifications);
    connectWindow();
    connectTray();
    // m_instance may be null, and then no later start is listened for. A failure to listen is only
    // logged, and this run goes on.
    if (m_instance
        && !m_instance->listen([this](const QByteArray &request) { startRequested(request); }))
        qCWarning(lcInstance) << "cannot take later starts: each will wait for this run to end";
}

// Defined here, where the types held by unique_ptr are complete, as deleting them requires. The
// window goes with the members; the objects made with this as their parent go after it, in
// QObject's destructor.
Application::~Application() = default;

const CriticalLevelRule &Application::criticalLevel() const
{
    return m_desk->criticalLevel();
}

void Application::connectWindow()
{
    TAppForm *window = m_window.get();
    connect(window, &TAppForm::alertEnabledChosen, this, &Application::setAlertEnabled);
    connect(window, &TAppForm::alertLevelChosen, this, &Application::setAlertLevel);
    connect(window, &TAppForm::soundFileChosen, this, &Application::setSoundFile);
    connect(window, &TAppForm::noSoundChosen, this, &Application::setNoSound);
    connect(window, &TAppForm::minimizeToTrayChosen, this, &Application::setMinimizeToTray);
    connect(window, &TAppForm::minimizeStartupChosen, this, &Application::setMinimizeStartup);
    connect(window, &TAppForm::desktopNotificationsChosen, this,
            &Application::setDesktopNotifications);
    connect(window, &TAppForm::criticalActionChosen, this, &Application::setCriticalAction);
    connect(window, &TAppForm::criticalLevelChosen, this, &Application::setCriticalLevel);
    connect(window, &TAppForm::autostartChosen, this, &Application::setAutostart);
    // This choice is kept by the update check and does not pass through changeSettings: an error
    // is reported, but the alert rules and the window's controls are not refreshed.
    connect(window, &TAppForm::updateNotificationsChosen, this,
            [this](bool on) { reportErrors([&] { m_updateCheck->setShowUpdate(on); }); });
    connect(window, &TAppForm::resetChosen, this, &Application::resetToDefaults);
    connect(window, &TAppForm::helpChosen, this, &Application::openHelp);
    connect(window, &TAppForm::aboutChosen, this, &Application::showAbout);
    connect(window, &TAppForm::languageChosen, this, &Application::showLanguage);
    connect(window, &TAppForm::feedbackChosen, this, &Application::showFeedback);
    connect(window, &TAppForm::detailsChosen, this, &Application::showDetails);
    connect(window, &TAppForm::exitChosen, this, &Application::quit);
    connect(window, &TAppForm::firstShown, this, &Application::placeStartedWindow);
    connect(window, &TAppForm::minimized, this, &Application::placeMinimizedWindow);
}

void Application::connectTray()
{
    // The tip is made from two sources, so a change in either builds the whole text again.
    connect(&m_desk->monitor(), &BatteryMonitor::displayChanged, this, &Application::showToolTip);
    connect(m_insight, &InsightRun::tipTextChanged, this, &Application::showToolTip);
    connect(m_tray, &WindowTray::detailsChosen, this, &Application::showDetails);
    connect(m_tray, &WindowTray::pauseChosen, &m_desk->pause(), &AlertPause::setPaused);
    // The tray follows the pause itself, so it is told however the pause came to end.
    connect(&m_desk->pause(), &AlertPause::ended, m_tray, [this] { m_tray->showPaused(false); });
    connect(m_tray, &WindowTray::exitChosen, this, &Application::quit);
}

void Application::showToolTip()
{
    m_tray->showToolTip(
        TrayToolTip(AppProductName, m_desk->monitor().display(), m_insight->tipText()));
}

// Returns normally after a reported failure, so the lines after a call still run. Code that needs
// the handler to have succeeded must note it itself, as setAutostart does with its flag.
template <typename Handler>
void Application::reportErrors(Handler &&handler)
{
    RunReportingErrors(m_window.get(), std::forward<Handler>(handler));
}

// The order matters: the identity supplies the names for the title and the settings folder, the
// folder leads to the settings file and the chosen language, and the settings supply the rules for
// the first reading. The steps that can fail are wrapped one by one, so that a failure is shown
// and the later steps still run.
void Application::FormCreate()
{
    reportErrors([this] { ReadAppIdentity(m_executablePath); });
    m_window->setWindowTitle(AppName);
    reportErrors([this] {
        SettingsFolder = ChooseSettingsFolder(QFileInfo(m_executablePath).absolutePath(),
                                              AppCompanyName, AppProductName);
    });
    // Without an X display (pure Wayland) the program's own windows cannot place themselves in the
    // screen's corner, so the desktop's notifications are the better default there.
    m_settings = std::make_unique<Settings>(
        settingsFilePath(),
        [exe = m_executablePath](const QString &name) { return programDataFile(exe, name); },
        qEnvironmentVariableIsEmpty("DISPLAY"));
    reportErrors([this] { m_settings->open(); });
    reportErrors([this] { m_settings->storeStartupValues(); });
    showSettings();
    m_window->showAutostart(platform::autostartEnabled(DesktopAppId));
    applyAlertRules();
    // The language chosen in the language dialog, else the user's interface language. A
    // language file that cannot be read is reported, and every text stays English.
    reportErrors([this] { LoadLanguage(StoredLanguageFile(SettingsFolder), m_executablePath); });
    // Before the first reading, since an alert due at once may need its sound.
    initSoundEngine();
    // The first reading now, so that an alert already due fires before the window first shows.
    reportErrors([this] { m_desk->monitor().Timer1Timer(); });
    m_desk->monitor().start();
    m_insight->start();
    if (!m_serverConfigured) {
        // Nothing could ever be sent: say so, rather than offer what cannot work.
        m_window->showNoServer(
            TranslateString(u"This build of the program has no server to reach."_qs));
        // Skips the update check, the last step. Start-up work meant for every build belongs above
        // this branch.
        return;
    }
    // The update check begins a second after the window is created.
    m_updateCheck->start();
}

void Application::initSoundEngine()
{
    // A failure is told to the user and start-up continues.
    if (m_alerts->InitSoundEngine())
        return;
    ShowMessageBox(m_window.get(), QMessageBox::NoIcon, u"Could not initialize audio engine."_qs);
}

AppFormSettings Application::formSettings() const
{
    const auto alert = [this](AlertKind kind) {
        return AppFormSettings::Alert{
            .enabled = m_settings->alertEnabled(kind),
            .level = m_settings->alertLevel(kind),
            .soundFile = m_settings->soundFile(kind),
            .noSound = m_settings->isNoSound(kind),
        };
    };
    // Designated initialisers must keep the order in which AppFormSettings declares its fields.
    // The whole set is built each time because one choice can move another: the highest critical
    // level depends on the low alert's level.
    return {
        .low = alert(AlertKind::Low),
        .full = alert(AlertKind::Full),
        .minimizeToTray = m_settings->minimizeToTray(),
        .minimizeStartup = m_settings->minimizeStartup(),
        .desktopNotifications = m_settings->desktopNotifications(),
        .critical =
            {
                .action = m_settings->criticalAction(),
                .level = m_settings->criticalPercent(),
                .highestLevel = m_settings->criticalPercentCeiling(),
            },
    };
}

void Application::showSettings()
{
    m_window->showSettings(formSettings());
}

void Application::applyAlertRules()
{
    const AlertChoices choices = m_settings->alertChoices();
    m_desk->setChoices(choices);
    // Full comes first and low second, the reverse of the order in AppFormSettings. Both consumers
    // get their values from the same choices, so they cannot differ.
    m_insight->setAlertLevels(choices.full.activeLevel(), choices.low.activeLevel());
}

// Applies and shows the settings even when the change failed. If the user moves a slider from 80
// to 90 and storing it fails with 80 still held, the error is reported and the slider returns to
// 80. showSettings sets the controls without emitting their signals; otherwise each change would
// start another.
template <typename Change>
void Application::changeSettings(Change &&change)
{
    reportErrors(std::forward<Change>(change));
    applyAlertRules();
    // As stored: a level beyond its limit moves back to it, a refused file name leaves the last.
    showSettings();
}

// Like the setters below, it only names the change. Capturing by reference is sound because
// changeSettings runs the lambda before it returns.
void Application::setAlertEnabled(AlertKind kind, bool on)
{
    changeSettings([&] { m_settings->setAlertEnabled(kind, on); });
}

void Application::setAlertLevel(AlertKind kind, int position)
{
    changeSettings([&] { m_settings->setAlertLevel(kind, position); });
}

void Application::setSoundFile(AlertKind kind, const QString &path)
{
    changeSettings([&] { m_settings->setSoundFile(kind, path); });
}

void Application::setNoSound(AlertKind kind)
{
    changeSettings([&] { m_settings->setNoSound(kind); });
}

void Application::setMinimizeToTray(bool on)
{
    changeSettings([&] { m_settings->setMinimizeToTray(on); });
}

void Application::setMinimizeStartup(bool on)
{
    changeSettings([&] { m_settings->setMinimizeStartup(on); });
}

void Application::setDesktopNotifications(bool on)
{
    changeSettings([&] { m_settings->setDesktopNotifications(on); });
}

void Application::setCriticalAction(CriticalAction action)
{
    changeSettings([&] { m_settings->setCriticalAction(action); });
}

void Application::setCriticalLevel(int percent)
{
    changeSettings([&] { m_settings->setCriticalPercent(percent); });
}

void Application::setAutostart(bool on)
{
    // Set by the last statement of the handler, so it stays false when enabling or disabling
    // throws.
    bool done = false;
    reportErrors([&] {
        if (on)
            platform::enableAutostart(DesktopAppId, AppName, m_executableBytes);
        else
            platform::disableAutostart(DesktopAppId);
        done = true;
    });
    // A failed switch leaves the entry as clicked for this run and goes no further.
    if (!done)
        return;
    // The window is told first, as starting minimised can be chosen only with autostart on.
    // AutostartSwitched may then adjust the settings, and changeSettings shows the outcome.
    m_window->showAutostart(on);
    changeSettings([&] { AutostartSwitched(on, *m_settings); });
}

void Application::placeStartedWindow()
{
    // Without a default label the compiler can warn when a new StartupPlace is not handled. Shown
    // needs no step, as the window is already on the screen by then.
    switch (StartupWindowPlace(m_arguments, *m_settings)) {
    case StartupPlace::Shown:
        break;
    case StartupPlace::Taskbar:
        m_window->showMinimized();
        break;
    case StartupPlace::Tray:
        m_tray->SistemTepsisineKucult();
        break;
    }
}

void Application::placeMinimizedWindow()
{
    // With the setting off, the window stays minimised in the taskbar.
    if (m_settings->minimizeToTray())
        m_tray->SistemTepsisineKucult();
}

QString Application::settingsFilePath() const
{
    // Plain joining: SettingsFolder must end with a slash. "/a/b/" gives "/a/b/settings.ini", but
    // "/a/b" would give "/a/bsettings.ini".
    return SettingsFolder + u"settings.ini"_qs;
}

void Application::resetToDefaults()
{
    // Whether or not the file could go, the new instance starts and this one ends.
    QFile::remove(settingsFilePath());
    QCoreApplication::processEvents();
    // The argument list is empty: what this run was started with is not passed on, so a reset
    // during an automatic start does not lead to another one.
    startSuccessor(m_executablePath, {});
    quit();
}

// With no web site set, the help page that comes with the program is opened instead.
void Application::openHelp() const
{
    if (WebSite.isEmpty())
        OpenFileForUser(m_window.get(), programDataFile(m_executablePath, u"help.html"_qs));
    else
        OpenPageForUser(m_window.get(), HelpAddress(WebSite, AppProductName));
}

void Application::showAbout() const
{
    TAboutBox box(m_executablePath);
    centreOnScreen(&box, m_window->screen());
    // exec() runs its own event loop, so timers, readings and alerts go on while the box is open.
    // It returns when the box closes or quit() ends the loops.
    box.exec();
}

void Application::showDetails()
{
    m_insight->showDetails(m_window->screen());
}

void Application::showFeedback() const
{
    TFeedbackForm FeedbackForm;
    // Placed before exec(), on the screen that holds the main window, which need not be the
    // primary one.
    centreOnScreen(&FeedbackForm, m_window->screen());
    FeedbackForm.exec();
}

void Application::showLanguage()
{
    TTranslateForm TranslateForm(WebSite.toString());
    centreOnScreen(&TranslateForm, m_window->screen());
    // The lambda refers to a dialog on the stack. That holds because the signal comes from the
    // same dialog, and the connection ends when it is destroyed.
    connect(&TranslateForm, &TTranslateForm::languageConfirmed, this,
            [this, &TranslateForm](const QString &fileName) {
                restartInLanguage(fileName, &TranslateForm);
            });
    TranslateForm.exec();
}

// Errors are shown over the dialog, not the main window. The first failure skips the remaining
// steps: if the choice cannot be stored or the script cannot be written, no successor starts, the
// instance channel stays open and this run goes on. Quitting therefore has to stay last.
void Application::restartInLanguage(const QString &fileName, QWidget *dialog)
{
    RunReportingErrors(dialog, [&] {
        SetLanguageFile(SettingsFolder, fileName);
        QCoreApplication::processEvents();
        const QString script = WriteRestartScript(SettingsFolder, m_executableBytes);
        QCoreApplication::processEvents();
        // The script is passed to the shell as an argument, so the file needs no execute
        // permission.
        startSuccessor(u"/bin/sh"_qs, {script}, SettingsFolder);
        QCoreApplication::processEvents();
        quit();
    });
}

void Application::startSuccessor(const QString &program, const QStringList &arguments,
                                 const QString &workingFolder)
{
    // Not answering from now on, the new instance waits for this one to end instead of handing
    // its start over to it.
    if (m_instance)
        m_instance->close();
    // Detached, the new process outlives this one; a child run through a QProcess object would be
    // killed when that object is destroyed.
    QProcess::startDetached(program, arguments, workingFolder);
}

// Handles a later start passed on to this run. If the request does not ask for the window, nothing
// changes; otherwise the window comes back just as on a click on the tray icon.
void Application::startRequested(const QByteArray &request)
{
    if (StartRequestShowsWindow(request))
        m_tray->TrayIcon1Click();
}

// Only asks the running event loops to end and then returns, so statements after a call to it
// still run. Before the main event loop has started it has no effect.
void Application::quit()
{
    // exit(), not quit(): quit() asks every window to close first and gives up when one declines,
    // and it leaves dialogs' own event loops running.
    QCoreApplication::exit(0);
}
