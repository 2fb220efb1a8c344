#include "application.h"

#include "about/aboutbox.h"
#include "about/appversion.h"
#include "alertpresenter.h"
#include "appform.h"
#include "errorbox.h"
#include "helpaddress.h"
#include "lang/languagechoice.h"
#include "lang/languages.h"
#include "lang/restartscript.h"
#include "lang/translateform.h"
#include "online/feedbackform.h"
#include "online/newversionpopup.h"
#include "online/updatecheckthread.h"
#include "online/serverconfig.h"
#include "platform/autostart.h"
#include "platform/desktoplinks.h"
#include "platform/programdata.h"
#include "settings.h"
#include "settingsfolder.h"
#include "windowtray.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// The name of the program's desktop entry, which its autostart entry shares.
const QString DesktopAppId = QStringLiteral(AMPELORA_APP_ID);

} // namespace

Application::Application(const QString &executablePath, const QStringList &arguments)
    : m_executablePath(executablePath)
    , m_arguments(arguments)
    , m_monitor(new BatteryMonitor(platform::CreatePowerStatusReader(), this))
    , m_window(std::make_unique<TAppForm>(*this))
    , m_tray(new WindowTray(m_window.get()))
{
    connect(m_tray, &WindowTray::iconClicked, m_window.get(), &TAppForm::TrayIcon1Click);
    connect(m_monitor, &BatteryMonitor::displayChanged, m_window.get(), &TAppForm::ShowReading);
    connect(m_monitor, &BatteryMonitor::alert, this, [this](AlertKind kind, int percent) {
        if (m_alerts)
            m_alerts->present(kind, percent);
    });
    connect(this, &Application::updateToAnnounce, this,
            [this](const QString &version, const QString &url) {
                if (!NewVer)
                    NewVer = std::make_unique<TNewVer>(version, url);
            });
    TimerChecker.setInterval(1000);
    connect(&TimerChecker, &QTimer::timeout, this, &Application::TimerCheckerTimer);
}

Application::~Application() = default;

template <typename Handler>
void Application::reportErrors(Handler &&handler)
{
    RunReportingErrors(m_window.get(), std::forward<Handler>(handler));
}

void Application::FormCreate()
{
    reportErrors([this] { ReadAppIdentity(m_executablePath); });
    m_window->setWindowTitle(AppName);
    reportErrors([this] {
        SettingsFolder = ChooseSettingsFolder(QFileInfo(m_executablePath).absolutePath(),
                                              AppCompanyName, AppProductName);
    });
    m_settings = std::make_unique<Settings>(
        settingsFilePath(),
        [exe = m_executablePath](const QString &name) { return platform::programDataFile(exe, name); });
    reportErrors([this] { m_settings->open(); });
    reportErrors([this] { m_settings->storeStartupValues(); });
    m_window->showSettings(*m_settings);
    m_window->showAutostart(platform::autostartEnabled(DesktopAppId));
    applyAlertRules();
    m_alerts = std::make_unique<AlertPresenter>(*m_settings);
    // The language chosen in the language dialog, else the user's interface language. A
    // language file that cannot be read is reported, and every text stays English.
    reportErrors(
        [this] { LoadLanguage(StoredLanguageFile(SettingsFolder), m_executablePath); });
    initSoundEngine();
    // The first reading now, so that an alert already due fires before the window first shows.
    reportErrors([this] { m_monitor->Timer1Timer(); });
    m_monitor->start();
    // The update check begins a second after the window is created.
    TimerChecker.start();
}

void Application::initSoundEngine()
{
    if (m_alerts->InitSoundEngine())
        return;
    ShowMessageBox(m_window.get(), QMessageBox::NoIcon, u"Could not initialize audio engine."_qs);
}

bool Application::startedAutomatically() const
{
    return m_arguments.size() > 1 && m_arguments.at(1).toLower() == u"/auto"_qs;
}

void Application::applyAlertRules()
{
    m_monitor->setFullAlert(m_settings->alertEnabled(AlertKind::Full),
                            m_settings->alertLevel(AlertKind::Full));
    m_monitor->setLowAlert(m_settings->alertEnabled(AlertKind::Low),
                           m_settings->alertLevel(AlertKind::Low));
}

void Application::setAlertEnabled(AlertKind kind, bool on)
{
    reportErrors([&] { m_settings->setAlertEnabled(kind, on); });
    applyAlertRules();
}

int Application::setAlertLevel(AlertKind kind, int position)
{
    reportErrors([&] { m_settings->setAlertLevel(kind, position); });
    applyAlertRules();
    return m_settings->alertLevel(kind);
}

void Application::setSoundFile(AlertKind kind, const QString &path)
{
    reportErrors([&] { m_settings->setSoundFile(kind, path); });
}

void Application::setNoSound(AlertKind kind)
{
    reportErrors([&] { m_settings->setNoSound(kind); });
}

void Application::setMinimizeToTray(bool on)
{
    reportErrors([&] { m_settings->setMinimizeToTray(on); });
}

void Application::setMinimizeStartup(bool on)
{
    reportErrors([&] { m_settings->setMinimizeStartup(on); });
}

bool Application::setAutostart(bool on)
{
    bool done = false;
    reportErrors([&] {
        if (on)
            platform::enableAutostart(DesktopAppId, AppName, m_executablePath);
        else
            platform::disableAutostart(DesktopAppId);
        done = true;
    });
    return done;
}

void Application::TimerCheckerTimer()
{
    // The first tick starts the check; the timer stops once it has finished, so no tick comes
    // after the checker is gone.
    if (!m_checker) {
        m_checker = std::make_unique<TChecker>(ProgramUpdateCheckContext());
        m_checker->start();
        return;
    }
    if (!m_checker->CheckFinished())
        return;
    TimerChecker.stop();
    UpdateCheckResult result = std::move(m_checker->result());
    m_checker.reset();
    m_updateStore = std::move(result.store);
    m_window->showUpdateNotifications(result.ShowUpdateSetting != 0);
    if (result.UpdateAvailable)
        emit updateToAnnounce(result.LatestVersion, result.LatestURL);
}

void Application::setShowUpdate(bool on)
{
    reportErrors([&] { m_updateStore->writeInteger(u"ShowUpdate"_qs, on ? 1 : 0); });
}

QString Application::settingsFilePath() const
{
    return SettingsFolder + u"settings.ini"_qs;
}

void Application::resetToDefaults()
{
    // Whether or not the file could go, the new instance starts and this one ends.
    QFile::remove(settingsFilePath());
    QCoreApplication::processEvents();
    QProcess::startDetached(m_executablePath, {});
    quit();
}

void Application::openHelp() const
{
    if (WebSite.isEmpty()) {
        platform::OpenFileInViewer(platform::programDataFile(m_executablePath, u"help.html"_qs));
        return;
    }
    platform::OpenWebAddress(HelpAddress(WebSite, AppProductName));
}

void Application::showAbout() const
{
    TAboutBox box(m_executablePath);
    box.exec();
}

void Application::showFeedback() const
{
    TFeedbackForm FeedbackForm;
    FeedbackForm.exec();
}

void Application::showLanguage()
{
    TTranslateForm TranslateForm(WebSite.toString());
    connect(&TranslateForm, &TTranslateForm::languageConfirmed, this,
            [this, &TranslateForm](const QString &fileName) {
                restartInLanguage(fileName, &TranslateForm);
            });
    TranslateForm.exec();
}

void Application::restartInLanguage(const QString &fileName, QWidget *dialog)
{
    RunReportingErrors(dialog, [&] {
        SetLanguageFile(SettingsFolder, fileName);
        QCoreApplication::processEvents();
        const QString script = WriteRestartScript(SettingsFolder, m_executablePath);
        QCoreApplication::processEvents();
        // Not looked at: when the script cannot start, this run ends all the same.
        QProcess::startDetached(u"/bin/sh"_qs, {script}, SettingsFolder);
        QCoreApplication::processEvents();
        quit();
    });
}

void Application::quit()
{
    // exit(), not quit(): quit() asks every window to close first and gives up when one declines,
    // and it leaves dialogs' own event loops running.
    QCoreApplication::exit(0);
}
