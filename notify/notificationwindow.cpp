#include "notificationwindow.h"

#include "notificationcaption.h"
#include "notificationstack.h"
#include "windowanimator.h"

#include "platform/windowmotion.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

constexpr int CloseTimeoutDelay = 779;
// Apart from the countdown: a new timeout cancels a running countdown, never a pending re-check.
constexpr int RecheckDelay = 780;
constexpr int RecheckMs = 100;

} // namespace

TNotificationWindow::TNotificationWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                          | Qt::X11BypassWindowManagerHint)
    , m_caption(nullptr)
    , m_client(new QWidget(this))
{
    setWindowTitle(u"NotificationWindow"_qs);
    // Shown without taking the focus from the program the user is working in, and without a
    // taskbar entry: the window manager, which would focus, place and list it, leaves it alone
    // (X11, and XWayland), and the program places it in the corner itself.
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (platform::displayShowsOpacity())
        setWindowOpacity(0.0);

    m_caption = new NotificationCaption(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_client);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setClientSize(350, 66);

    connect(m_caption, &NotificationCaption::closeClicked, this, &TNotificationWindow::Close);
}

void TNotificationWindow::setClientSize(int width, int height)
{
    m_client->setFixedSize(width, height);
    adjustSize();
}

void TNotificationWindow::setCloseTimeout(int milliseconds)
{
    if (milliseconds == FCloseTimeout)
        return;
    FCloseTimeout = milliseconds;
    UpdateCloseTimeout();
}

void TNotificationWindow::Close()
{
    const bool first = !FClosed;
    FClosed = true;
    if (FStack)
        FStack->Close(this);
    if (first)
        emit closing();
}

bool TNotificationWindow::CanAutoClose() const
{
    if (isActiveWindow())
        return false;
    return !frameGeometry().contains(QCursor::pos());
}

void TNotificationWindow::UpdateCloseTimeout()
{
    const bool canClose = CanAutoClose();
    WindowAnimator *animator = WindowAnimator::of(this);
    animator->cancelDelays(CloseTimeoutDelay);
    if (FCloseTimeout <= 0)
        return;
    if (canClose) {
        animator->startDelay(FCloseTimeout, CloseTimeoutDelay, [this] {
            if (CanAutoClose())
                Close();
            else
                UpdateCloseTimeout();
        });
    } else {
        animator->startDelay(RecheckMs, RecheckDelay, [this] { UpdateCloseTimeout(); });
    }
}

void TNotificationWindow::closeEvent(QCloseEvent *event)
{
    // Only a close from the user through the desktop (Alt+F4, the window manager) turns into the
    // animated close. One the program asks for is accepted as it is: the application's quit
    // closes every window first and gives up when one refuses.
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    event->ignore();
    Close();
}

void TNotificationWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        Close();
    else
        QWidget::keyPressEvent(event);
}
