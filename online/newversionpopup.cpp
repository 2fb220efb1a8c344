#include "online/newversionpopup.h"

#include "base/appversion.h"
#include "lang/languages.h"
#include "lang/pageopening.h"
#include "notify/formcontrols.h"
#include "online/centrereveal.h"
#include "online/downloadaddress.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int IconSize = 48;
constexpr int CloseIconSize = 16;

} // namespace

TNewVer::TNewVer(const QString &latestVersion, const QString &latestUrl)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus)
    , m_latestVersion(latestVersion)
    , m_latestUrl(latestUrl)
    , Panel1(panel(this, u"Panel1"_qs, QRect(0, 0, ClientWidth, ClientHeight)))
    , Image1(new QLabel(Panel1))
    , Panel2(panel(Panel1, u"Panel2"_qs, QRect(67, 1, 230, 66)))
    , Label1(new QLabel(Panel2))
    , Label2(new QLabel(Panel2))
    , Panel3(panel(Panel1, u"Panel3"_qs, QRect(297, 1, 22, 66)))
    , Button1(new QPushButton(Panel3))
    , TimerStart(formTimer(this, u"TimerStart"_qs, 1))
    , TimerClose(formTimer(this, u"TimerClose"_qs, 1000))
    , TimerLink(formTimer(this, u"TimerLink"_qs, 100))
{
    setObjectName(u"NewVer"_qs);
    // Shown without taking the focus from the program the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(tahoma(11));
    setCursor(Qt::ArrowCursor);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    Image1->setObjectName(u"Image1"_qs);
    Image1->setGeometry(4, 4, 60, 60);
    Image1->setAlignment(Qt::AlignCenter);

    Label1->setObjectName(u"Label1"_qs);
    Label1->setGeometry(3, 3, 224, 16);
    Label1->setAlignment(Qt::AlignCenter);
    QFont titleFont = tahoma(13);
    titleFont.setBold(true);
    Label1->setFont(titleFont);

    Label2->setObjectName(u"Label2"_qs);
    Label2->setGeometry(0, 22, 230, 44);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    QFont linkFont = tahoma(13);
    linkFont.setUnderline(true);
    Label2->setFont(linkFont);
    Label2->setCursor(Qt::PointingHandCursor);
    // The window's button-coloured background would give the texts the button text role, which
    // the link's hover colour does not touch.
    for (QLabel *text : {Label1, Label2})
        text->setForegroundRole(QPalette::WindowText);

    Button1->setObjectName(u"Button1"_qs);
    Button1->setGeometry(0, 0, 22, 22);
    Button1->setIcon(QIcon(u":/icons/close.svg"_qs));
    Button1->setIconSize(QSize(CloseIconSize, CloseIconSize));
    Button1->setCursor(Qt::PointingHandCursor);
    Button1->setFocusPolicy(Qt::NoFocus);

    for (QWidget *control : {static_cast<QWidget *>(Panel1), static_cast<QWidget *>(Image1),
                             static_cast<QWidget *>(Panel2), static_cast<QWidget *>(Label1),
                             static_cast<QWidget *>(Label2), static_cast<QWidget *>(Panel3)})
        control->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, &TNewVer::Button1Click);
    connect(TimerStart, &QTimer::timeout, this, &TNewVer::TimerStartTimer);
    connect(TimerClose, &QTimer::timeout, this, &TNewVer::TimerCloseTimer);
    connect(TimerLink, &QTimer::timeout, this, &TNewVer::TimerLinkTimer);

    FormCreate();

    TimerStart->setSingleShot(true);
    TimerStart->start();
    TimerClose->start();
}

void TNewVer::FormCreate()
{
    const QIcon icon = QApplication::windowIcon();
    Image1->setPixmap(icon.pixmap(QSize(IconSize, IconSize), devicePixelRatioF()));

    // The screen, not its work area: the corner is the same whatever panels the desktop has.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.x() + screen.width() - ClientWidth - ScreenMargin, screen.y() + ScreenMargin);

    Label1->setText(TranslateString(u"UPDATE AVAILABLE"_qs));
    Label2->setText(TranslateString(u"Click to download"_qs) + u' ' + AppProductName + u' '
                    + m_latestVersion);
    setWindowTitle(Label1->text());
}

void TNewVer::TimerStartTimer()
{
    TimerStart->stop();
    ExpandFromCentre(this, AnimationMs);
}

void TNewVer::TimerCloseTimer()
{
    --PopupCloseCountdown;
    if (PopupCloseCountdown != 0)
        return;
    TimerClose->stop();
    // After an early close, the end of the countdown has nothing left to close.
    if (isVisible())
        CollapseToCentre(this, AnimationMs);
}

void TNewVer::TimerLinkTimer()
{
    QPalette colours = Label2->palette();
    colours.setColor(QPalette::WindowText,
                     palette().color(m_linkHovered ? QPalette::Highlight : QPalette::WindowText));
    Label2->setPalette(colours);
}

void TNewVer::Label2Click()
{
    // The popup goes either way; a browser that does not start is told in a box of its own.
    OpenPageForUser(nullptr, DownloadAddress(m_latestUrl));
    close();
}

void TNewVer::Button1Click()
{
    close();
}

void TNewVer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The hover colour matters only while the link can be seen.
    TimerLink->start();
}

void TNewVer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    TimerLink->stop();
    m_dragging = false;
    m_linkHovered = false;
}

bool TNewVer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The pointer's entering and leaving, not its place on the screen: a window manager may
    // report the window's own place late, which would misplace the link.
    if (watched == Label2 && (type == QEvent::Enter || type == QEvent::Leave)) {
        m_linkHovered = type == QEvent::Enter;
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    if (watched == Label2) {
        // The link takes its own presses, so that they never start a drag.
        if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton
            && Label2->rect().contains(mouse->position().toPoint()))
            Label2Click();
        return type != QEvent::MouseMove;
    }
    switch (type) {
    case QEvent::MouseButtonPress:
        return dragsWindow(watched) ? FormMouseDown(static_cast<QWidget *>(watched), mouse) : true;
    case QEvent::MouseMove:
        return FormMouseMove(mouse);
    default:
        return FormMouseUp();
    }
}

bool TNewVer::dragsWindow(const QObject *watched) const
{
    // The bare area around the texts is not a handle; a press there is taken and does nothing.
    return watched != Panel2;
}

bool TNewVer::FormMouseDown(const QWidget *handle, const QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        m_grabOffset = handle->mapTo(this, event->position().toPoint());
        m_dragging = true;
    }
    return true;
}

// The window follows the pointer, keeping the point that was pressed under it. Counted from
// the pointer alone, since a window manager may report the window's own place late.
bool TNewVer::FormMouseMove(const QMouseEvent *event)
{
    if (!m_dragging)
        return false;
    move(event->globalPosition().toPoint() - m_grabOffset);
    return true;
}

bool TNewVer::FormMouseUp()
{
    m_dragging = false;
    return true;
}
