/*
 * The main window, kept as a view: what the user chooses on its check boxes, sliders and menus
 * goes out as signals, and the state in effect comes back through the show methods. A control
 * changes its own look at the click, before anyone has accepted the choice, so the receiver has to
 * call the matching show method to put back a choice that was not taken. Values set from code must
 * not go out again as choices. Minimizing, closing and the first showing are reported as signals
 * too, and what follows from them is decided by the receiver.
 */
#include "appform.h"

#include "batterygauge.h"
#include "lang/languages.h"
#include "lang/messagedlgtranslated.h"
#include "trackbar.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>

#include <array>
#include <utility>

namespace {

// Black leaves the switch for the last line, which also covers a value outside the enum.
QColor colorOf(BatteryDisplay::Tone tone)
{
    switch (tone) {
    case BatteryDisplay::Tone::Green:
        return QColor(0, 128, 0);
    case BatteryDisplay::Tone::Red:
        return QColor(255, 0, 0);
    case BatteryDisplay::Tone::Black:
        break;
    }
    return Qt::black;
}

QString percentText(int percent)
{
    return QString::number(percent) + u'%';
}

// The radio items of Settings > At Critical Level.
std::array<std::pair<QAction *, CriticalAction>, 4> criticalEntries(const AppFormUi &ui)
{
    // The one table that ties entries to actions: the constructor connects from it and
    // showSettings() sets the check marks from it, so a new action needs its row here and a larger
    // array size.
    return {{{ui.DoNothing1, CriticalAction::None},
             {ui.Suspend1, CriticalAction::Suspend},
             {ui.Hibernate1, CriticalAction::Hibernate},
             {ui.PowerOff1, CriticalAction::PowerOff}}};
}

} // namespace

TAppForm::TAppForm(QWidget *parent)
    : QMainWindow(parent)
{
    // CustomizeWindowHint turns the default title bar hints off, so each wanted button is named;
    // maximize is left out, as the window has a fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // setupUi() must come first: it creates the widgets and actions that the rest of the
    // constructor uses.
    ui.setupUi(this);
    // The layout holds the window at its size hint, so it follows its contents and the user cannot
    // resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Fires once per start(); showEvent() starts it.
    TimerParam.setSingleShot(true);
    TimerParam.setInterval(100);
    TimerParam.setTimerType(Qt::PreciseTimer);

    connect(&TimerParam, &QTimer::timeout, this, &TAppForm::TimerParamTimer);
    connect(ui.Exit1, &QAction::triggered, this, &TAppForm::Exit1Click);
    connect(ui.BatteryDetails1, &QAction::triggered, this, &TAppForm::detailsChosen);
    // The language is loaded after the window is made.
    connect(ui.File1, &QMenu::aboutToShow, this,
            [this] { ui.BatteryDetails1->setText(TranslateString(u"&Battery Details..."_qs)); });
    // These menus are translated each time they open, for the same reason.
    connect(ui.Settings1, &QMenu::aboutToShow, this, &TAppForm::translateSettingsMenu);
    connect(ui.CriticalLevel1, &QMenu::aboutToShow, this, &TAppForm::translateCriticalLevelMenu);
    // toggled and valueChanged also fire when code sets the value, hence the signal blockers in
    // showSettings() and showLevel(). The menu entries use triggered, which setChecked() does not
    // emit, so they need none.
    connect(ui.CheckBoxFull, &QCheckBox::toggled, this, &TAppForm::CheckBoxFullClick);
    connect(ui.CheckBoxLow, &QCheckBox::toggled, this, &TAppForm::CheckBoxLowClick);
    connect(ui.TrackBar1, &QSlider::valueChanged, this, &TAppForm::TrackBar1Change);
    connect(ui.TrackBar2, &QSlider::valueChanged, this, &TAppForm::TrackBar2Change);
    connect(ui.Autostartatstartup1, &QAction::triggered, this, &TAppForm::Autostartatstartup1Click);
    connect(ui.StartMinimized1, &QAction::triggered, this, &TAppForm::StartMinimized1Click);
    connect(ui.DesktopNotifications1, &QAction::triggered, this,
            &TAppForm::desktopNotificationsChosen);
    for (const auto &[entry, action] : criticalEntries(ui)) {
        // The init capture copies the action into the lambda, since a structured binding cannot be
        // captured by its plain name before C++20.
        connect(entry, &QAction::triggered, this,
                [this, action = action] { emit criticalActionChosen(action); });
    }
    connect(ui.CriticalPercent1, &QAction::triggered, this, &TAppForm::CriticalPercent1Click);
    connect(ui.ResettoDefaults1, &QAction::triggered, this, &TAppForm::ResettoDefaults1Click);
    connect(ui.Help2, &QAction::triggered, this, &TAppForm::Help2Click);
    connect(ui.MinimizetoSystemTray1, &QAction::triggered, this,
            &TAppForm::MinimizetoSystemTray1Click);
    connect(ui.SelectFile1, &QAction::triggered, this, &TAppForm::SelectFile1Click);
    connect(ui.SelectFile2, &QAction::triggered, this, &TAppForm::SelectFile2Click);
    connect(ui.NoSound1, &QAction::triggered, this, &TAppForm::NoSound1Click);
    connect(ui.NoSound2, &QAction::triggered, this, &TAppForm::NoSound2Click);
    connect(ui.UpdateNotifications1, &QAction::triggered, this,
            &TAppForm::UpdateNotifications1Click);
    connect(ui.About1, &QAction::triggered, this, &TAppForm::About1Click);
    connect(ui.Language1, &QAction::triggered, this, &TAppForm::Language1Click);
    connect(ui.SendFeedback1, &QAction::triggered, this, &TAppForm::SendFeedback1Click);

    // Until the real state is told, autostart counts as off, which also disables StartMinimized1.
    showAutostart(false);
}

TAppForm::~TAppForm() = default;

void TAppForm::showSettings(const AppFormSettings &settings)
{
    m_shown = settings;
    for (const AlertKind kind : {AlertKind::Low, AlertKind::Full}) {
        // Checked exactly while the stored choice is "None": choosing it again keeps it chosen,
        // and only a chosen file clears it.
        (kind == AlertKind::Low ? ui.NoSound1 : ui.NoSound2)
            ->setChecked(settings.alert(kind).noSound);
        showLevel(kind, settings.alert(kind).level);
    }
    ui.MinimizetoSystemTray1->setChecked(settings.minimizeToTray);
    ui.StartMinimized1->setChecked(settings.minimizeStartup);
    ui.DesktopNotifications1->setChecked(settings.desktopNotifications);
    // Sets the mark of each entry, so the former choice is cleared as the new one is checked.
    for (const auto &[entry, action] : criticalEntries(ui))
        entry->setChecked(action == settings.critical.action);
    for (const auto &[box, kind] :
         {std::pair(ui.CheckBoxFull, AlertKind::Full), std::pair(ui.CheckBoxLow, AlertKind::Low)}) {
        // Without the blocker, showing a stored setting would emit alertEnabledChosen as if the
        // user had clicked the box.
        const QSignalBlocker quiet(box);
        box->setChecked(settings.alert(kind).enabled);
    }
}

void TAppForm::ShowReading(const BatteryDisplay &display)
{
    ui.Gauge1->setBackColor(display.hasBattery ? QColor(Qt::white) : QColor(0, 128, 255));
    ui.Gauge1->setProgress(display.gaugeProgress);
    ui.LabelPercent->setText(display.percentText);
    ui.LabelStatus->setText(display.statusText);
    // The palette is copied, changed in one role and set back, so the label's other colours stay
    // as they are.
    QPalette statusPalette = ui.LabelStatus->palette();
    statusPalette.setColor(QPalette::WindowText, colorOf(display.statusTone));
    ui.LabelStatus->setPalette(statusPalette);
    // The status texts differ in length, so the label is fitted to the new one.
    ui.LabelStatus->adjustSize();
    ui.VirtualImage1->setVisible(!display.hasBattery);
}

void TAppForm::CheckBoxFullClick(bool checked)
{
    emit alertEnabledChosen(AlertKind::Full, checked);
}

void TAppForm::CheckBoxLowClick(bool checked)
{
    emit alertEnabledChosen(AlertKind::Low, checked);
}

// The label is not touched here; its percentage changes when the receiver calls showLevel() with
// the level it accepted.
void TAppForm::TrackBar1Change(int position)
{
    emit alertLevelChosen(AlertKind::Full, position);
}

void TAppForm::TrackBar2Change(int position)
{
    emit alertLevelChosen(AlertKind::Low, position);
}

void TAppForm::showLevel(AlertKind kind, int level)
{
    const bool full = kind == AlertKind::Full;
    TTrackBar *trackBar = full ? ui.TrackBar1 : ui.TrackBar2;
    // The level as stored: a position beyond its limit moves back to it.
    const QSignalBlocker quiet(trackBar);
    // The blocker keeps this from going out through alertLevelChosen. The label takes its text
    // from level, not from the slider's position.
    trackBar->setValue(level);
    (full ? ui.LabelFull : ui.LabelLow)->setText(percentText(level));
}

void TAppForm::showAutostart(bool on)
{
    // StartMinimized1 only loses its availability when autostart is off; its check mark stays, so
    // the choice is back when autostart is.
    ui.Autostartatstartup1->setChecked(on);
    ui.StartMinimized1->setEnabled(on);
}

void TAppForm::Autostartatstartup1Click(bool checked)
{
    // The entry has already flipped its mark, but StartMinimized1 follows only when
    // showAutostart() is called with the actual state.
    emit autostartChosen(checked);
}

void TAppForm::showUpdateNotifications(bool on)
{
    // Enabled along with the mark, so a call after showNoServer() makes this entry usable again.
    ui.UpdateNotifications1->setEnabled(true);
    ui.UpdateNotifications1->setChecked(on);
}

void TAppForm::showNoServer(const QString &reason)
{
    for (QAction *entry : {ui.SendFeedback1, ui.UpdateNotifications1}) {
        entry->setEnabled(false);
        entry->setToolTip(reason);
    }
    ui.UpdateNotifications1->setChecked(false);
    // A QMenu shows no tooltips of its entries by default; without this the reason would stay
    // hidden.
    ui.Help1->setToolTipsVisible(true);
}

void TAppForm::UpdateNotifications1Click(bool checked)
{
    emit updateNotificationsChosen(checked);
}

void TAppForm::ResettoDefaults1Click()
{
    const int answer = MessageDlgTranslated(
        this, TranslateString(u"Restart Application?"_qs), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, TranslateString(u"Confirmation"_qs),
        {TranslateString(u"Yes"_qs), TranslateString(u"No"_qs)});
    // Only an explicit Yes goes on; No or a closed dialog leaves everything as it is.
    if (answer == mrYes)
        emit resetChosen();
}

void TAppForm::Help2Click()
{
    emit helpChosen();
}

void TAppForm::About1Click()
{
    emit aboutChosen();
}

void TAppForm::Language1Click()
{
    emit languageChosen();
}

void TAppForm::SendFeedback1Click()
{
    emit feedbackChosen();
}

void TAppForm::StartMinimized1Click(bool checked)
{
    emit minimizeStartupChosen(checked);
}

void TAppForm::MinimizetoSystemTray1Click(bool checked)
{
    emit minimizeToTrayChosen(checked);
}

void TAppForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Centred at the first showing only, so that a window hidden and shown again is not moved from
    // where the user put it.
    if (!m_placed) {
        m_placed = true;
        // A 300 by 200 form on a free area of 1920 by 1040 at the origin goes to (959, 519) minus
        // (149, 99), that is (810, 420).
        move(screen()->availableGeometry().center() - rect().center());
    }
    // Until the timer has fired, another showing restarts its 100 ms, so firstShown still comes
    // only once.
    if (!ParamChecked)
        TimerParam.start();
}

void TAppForm::TimerParamTimer()
{
    // Set before the signal, so that a receiver that hides and shows the window does not start the
    // timer again.
    ParamChecked = true;
    emit firstShown();
}

void TAppForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Left until the state change is complete: hiding inside it confuses the window manager.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && isVisible())
        QTimer::singleShot(0, this, &TAppForm::ApplicationEvents1Minimize);
}

void TAppForm::ApplicationEvents1Minimize()
{
    // Checked again because the window may have been restored or hidden since the call was queued;
    // of two queued calls, the second does nothing once the first has led to hiding.
    if (isMinimized() && isVisible())
        emit minimized();
}

void TAppForm::Exit1Click()
{
    emit exitChosen();
}

void TAppForm::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Closing the window asks for the same exit as the menu entry does; it does not count as
    // minimizing.
    emit exitChosen();
}
