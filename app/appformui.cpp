/*
 * Builds the main window's fixed-size face and its menu bar in one pass, with placeholder texts
 * and values that stand until real ones are shown. Small helpers make the repeated kinds of
 * control and menu entry; setupUi places them at absolute positions and keeps the pointers in the
 * struct's fields. The one signal connected here is that of the F10 shortcut. setupUi has to run
 * before the fields are used, and once only, as a second run would add a second set of menus.
 */
#include "appformui.h"

#include "batterygauge.h"
#include "notify/formcontrols.h"
#include "roundedshape.h"
#include "trackbar.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>

namespace {

constexpr QSize ClientSize(440, 287);
const QColor GaugeGreen(0, 193, 0);
const QColor StatusGreen(0, 128, 0);

QLabel *label(const QString &text, const QFont &font, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setFont(font);
    return result;
}

// Its position and label come from the settings.
TTrackBar *levelTrackBar(const QString &name, const QString &description, QWidget *parent)
{
    auto *trackBar = new TTrackBar(parent);
    // Unnamed, a screen reader would call both by their group box's title.
    trackBar->setAccessibleName(name);
    trackBar->setAccessibleDescription(description);
    // Arrow keys move by 1, Page Up and Page Down by 10. A position set outside 0 to 100 is pulled
    // back to the nearest end.
    trackBar->setRange(0, 100);
    trackBar->setSingleStep(1);
    trackBar->setPageStep(10);
    trackBar->setTickPosition(QSlider::NoTicks);
    return trackBar;
}

QLabel *levelLabel(QWidget *parent)
{
    auto *result = new QLabel(parent);
    result->setAlignment(Qt::AlignCenter);
    return result;
}

QIcon menuIcon(const QString &name)
{
    // The name is that of an SVG file in the program's resources: "exit" gives :/icons/exit.svg. A
    // name without a file gives an entry without a picture, not an error.
    return QIcon(u":/icons/"_qs + name + u".svg"_qs);
}

// "No Sound" is a radio item of its own menu.
QAction *radioItem(const QString &text, QMenu *menu)
{
    auto *action = menu->addAction(text);
    action->setCheckable(true);
    auto *group = new QActionGroup(menu);
    // A plain exclusive group would not let a click uncheck its checked item, and this group has
    // only the one.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    group->addAction(action);
    return action;
}

// One of the radio items of group.
QAction *groupItem(const QString &text, QActionGroup *group, QMenu *menu)
{
    auto *action = menu->addAction(text);
    action->setCheckable(true);
    group->addAction(action);
    return action;
}

QAction *checkItem(const QString &text, QMenu *menu)
{
    auto *action = menu->addAction(text);
    action->setCheckable(true);
    return action;
}

// F10 opens the first menu, as on other desktops; Qt itself binds only Alt and the underlined
// letters.
void openMenuOnF10(QMainWindow *window, QMenu *menu)
{
    auto *shortcut = new QShortcut(Qt::Key_F10, window);
    // The menu bar is the connection's context, so the lambda cannot run with its plain pointers
    // once the bar is gone.
    QObject::connect(shortcut, &QShortcut::activated, window->menuBar(),
                     [bar = window->menuBar(), menu] { bar->setActiveAction(menu->menuAction()); });
}

} // namespace

void AppFormUi::setupUi(QMainWindow *window)
{
    auto *client = new QWidget(window);
    // No layout manages the children, so nothing would move them if this area changed size.
    client->setFixedSize(ClientSize);
    client->setAutoFillBackground(true);
    window->setCentralWidget(client);

    // Siblings made later are drawn over earlier ones, so the order of creation counts: body,
    // terminal, gauge, then percentage and picture. The gauge spans 16 to 417 across a body of 10
    // to 424, which leaves a rim of 6 pixels on the left and 7 on the right; the terminal ends at
    // 430, 6 beyond the body.
    Shape2 = new RoundedShape(Qt::black, client);
    Shape2->setGeometry(10, 10, 414, 113);
    Shape1 = new RoundedShape(Qt::black, client);
    Shape1->setGeometry(408, 50, 22, 37);

    Gauge1 = new BatteryGauge(client);
    Gauge1->setGeometry(16, 16, 401, 100);
    Gauge1->setForeColor(GaugeGreen);
    Gauge1->setBackColor(Qt::white);
    Gauge1->setProgress(50);
    Gauge1->setAccessibleName(u"Battery charge"_qs);
    Gauge1->setAccessibleDescription(u"How full the battery is, in percent"_qs);

    LabelPercent = label(u"100%"_qs, tahoma(48), client);
    LabelPercent->setGeometry(40, 36, 355, 58);
    LabelPercent->setAlignment(Qt::AlignCenter);

    VirtualImage1 = new QLabel(client);
    VirtualImage1->setGeometry(190, 43, 48, 48);
    VirtualImage1->setPixmap(QIcon(u":/icons/flash.svg"_qs).pixmap(48, 48));
    VirtualImage1->hide();

    Label1 = label(u"Status:"_qs, tahoma(16), client);
    Label1->move(28, 135);
    // Without a layout a label does not grow to fit its text. The font must be set by now, as the
    // size follows from it.
    Label1->adjustSize();
    LabelStatus = label(u"Charging"_qs, tahoma(16, true), client);
    LabelStatus->move(85, 135);
    LabelStatus->adjustSize();
    QPalette statusPalette = LabelStatus->palette();
    statusPalette.setColor(QPalette::WindowText, StatusGreen);
    LabelStatus->setPalette(statusPalette);

    GroupBox1 = new QGroupBox(u"Alert"_qs, client);
    // The check boxes and level labels inside set no font of their own and take this one.
    GroupBox1->setFont(tahoma(16));
    // The top is 287 - 20 - 100 = 167, which leaves 20 pixels below the box.
    GroupBox1->setGeometry(20, ClientSize.height() - 20 - 100, 400, 100);

    CheckBoxFull = new QCheckBox(u"Full Battery"_qs, GroupBox1);
    CheckBoxFull->setGeometry(16, 32, 110, 17);
    TrackBar1 = levelTrackBar(u"Full battery alert level"_qs,
                              u"The charge in percent at which the full battery alert is given"_qs,
                              GroupBox1);
    TrackBar1->setGeometry(132, 29, 206, 25);
    LabelFull = levelLabel(GroupBox1);
    LabelFull->setGeometry(345, 30, 50, 19);

    CheckBoxLow = new QCheckBox(u"Low Battery"_qs, GroupBox1);
    CheckBoxLow->setGeometry(16, 64, 110, 17);
    TrackBar2 = levelTrackBar(u"Low battery alert level"_qs,
                              u"The charge in percent at which the low battery alert is given"_qs,
                              GroupBox1);
    TrackBar2->setGeometry(132, 62, 206, 25);
    LabelLow = levelLabel(GroupBox1);
    LabelLow->setGeometry(345, 63, 50, 19);

    // Each call links one pair only; a control added in between needs both its links.
    QWidget::setTabOrder(CheckBoxFull, TrackBar1);
    QWidget::setTabOrder(TrackBar1, CheckBoxLow);
    QWidget::setTabOrder(CheckBoxLow, TrackBar2);

    QMenuBar *menuBar = window->menuBar();

    File1 = menuBar->addMenu(u"&File"_qs);
    BatteryDetails1 = File1->addAction(u"&Battery Details..."_qs);
    File1->addSeparator();
    Exit1 = File1->addAction(menuIcon(u"exit"_qs), u"E&xit"_qs);

    Settings1 = menuBar->addMenu(u"&Settings"_qs);
    SoundFiles1 = Settings1->addMenu(u"&Sound Files"_qs);
    // The numbers run the other way from the sliders: SelectFile1 and NoSound1 belong to the low
    // alert, while TrackBar1 belongs to the full one.
    QMenu *lowSound = SoundFiles1->addMenu(u"&Low Battery"_qs);
    SelectFile1 = lowSound->addAction(u"&Select File..."_qs);
    NoSound1 = radioItem(u"&No Sound"_qs, lowSound);
    QMenu *fullSound = SoundFiles1->addMenu(u"&Full Battery"_qs);
    SelectFile2 = fullSound->addAction(u"&Select File..."_qs);
    NoSound2 = radioItem(u"&No Sound"_qs, fullSound);
    Settings1->addSeparator();
    Autostartatstartup1 = checkItem(u"&Auto Run at Startup"_qs, Settings1);
    StartMinimized1 = checkItem(u"Auto &Minimize at Startup"_qs, Settings1);
    MinimizetoSystemTray1 = checkItem(u"Minimize to System &Tray"_qs, Settings1);
    DesktopNotifications1 = checkItem(u"Alerts as &Desktop Notifications"_qs, Settings1);
    CriticalLevel1 = Settings1->addMenu(u"At &Critical Level"_qs);
    // This group keeps the default exclusive policy, unlike radioItem's: a click on the checked
    // action leaves it checked.
    auto *criticalActions = new QActionGroup(CriticalLevel1);
    DoNothing1 = groupItem(u"Do &Nothing"_qs, criticalActions, CriticalLevel1);
    Suspend1 = groupItem(u"&Suspend"_qs, criticalActions, CriticalLevel1);
    Hibernate1 = groupItem(u"&Hibernate"_qs, criticalActions, CriticalLevel1);
    PowerOff1 = groupItem(u"&Power Off"_qs, criticalActions, CriticalLevel1);
    CriticalLevel1->addSeparator();
    CriticalPercent1 = CriticalLevel1->addAction(u"Critical &Level..."_qs);
    Settings1->addSeparator();
    ResettoDefaults1 = Settings1->addAction(u"&Reset to Defaults..."_qs);

    Help1 = menuBar->addMenu(u"&Help"_qs);
    Help2 = Help1->addAction(menuIcon(u"help"_qs), u"&Online Help"_qs);
    Help2->setShortcut(Qt::Key_F1);
    Help1->addSeparator();
    UpdateNotifications1 = checkItem(u"&Update Notifications"_qs, Help1);
    UpdateNotifications1->setChecked(true);
    // Stays disabled until the update check has finished and showUpdateNotifications gives the
    // real choice; the check mark is a placeholder until then.
    UpdateNotifications1->setEnabled(false);
    Help1->addSeparator();
    Language1 = Help1->addAction(menuIcon(u"flag"_qs), u"&Language..."_qs);
    Language1->setVisible(false);
    SendFeedback1 = Help1->addAction(menuIcon(u"feedback"_qs), u"Send &Feedback..."_qs);
    About1 = Help1->addAction(menuIcon(u"about"_qs), u"&About..."_qs);

    openMenuOnF10(window, File1);
}
