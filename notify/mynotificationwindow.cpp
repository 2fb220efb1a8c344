/*
 * Shows two wrapped lines of text in a window that ends itself through the base class's Close().
 * The constructor creates both labels, lays them out by hand and starts Timer1, so the lifetime
 * counts from creation, not from when the window is shown. A click on a label and the timer both
 * lead to Close(), which animates the window out only once it is in a stack.
 */
#include "mynotificationwindow.h"

#include "formcontrols.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {

constexpr QSize ClientSize(268, 82);
constexpr int Margin = 3;

QLabel *textLine(bool bold, QWidget *parent)
{
    auto *label = new QLabel(u"Text"_qs, parent);
    label->setFont(tahoma(13, bold));
    // Plain text: an ampersand is shown as it is.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

TMyNotificationWindow::TMyNotificationWindow(QWidget *parent)
    : TNotificationWindow(parent)
{
    setWindowTitle(u"Caption"_qs);
    setClientSize(ClientSize.width(), ClientSize.height());
    Label1 = textLine(true, clientArea());
    Label2 = textLine(false, clientArea());
    for (QLabel *label : {Label1, Label2})
        label->installEventFilter(this);
    layoutLabels();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_qs);
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(LifetimeMs);
    connect(Timer1, &QTimer::timeout, this, &TMyNotificationWindow::Timer1Timer);
    Timer1->start();
}

void TMyNotificationWindow::setColors(const QColor &background, const QColor &text)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Window, background);
    colors.setColor(QPalette::WindowText, text);
    colors.setColor(QPalette::ButtonText, text);
    setPalette(colors);
    setAutoFillBackground(true);
}

// A timeout set with setCloseTimeout has its own countdown, which is not stopped here.
void TMyNotificationWindow::stayOpen()
{
    Timer1->stop();
}

bool TMyNotificationWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label1 || watched == Label2) {
        // A QLabel has no clicked signal, so left-button releases on the labels are caught here
        // and go no further.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            Label1Click();
            return true;
        }
    }
    return TNotificationWindow::eventFilter(watched, event);
}

void TMyNotificationWindow::setLines(const QString &first, const QString &second)
{
    Label1->setText(first);
    Label2->setText(second);
    layoutLabels();
}

void TMyNotificationWindow::layoutLabels()
{
    const int width = ClientSize.width() - 2 * Margin;
    const int firstHeight = Label1->heightForWidth(width);
    Label1->setGeometry(Margin, Margin, width, firstHeight);
    const int secondTop = Margin + firstHeight + 2 * Margin;
    Label2->setGeometry(Margin, secondTop, width,
                        std::max(0, ClientSize.height() - secondTop - Margin));
}

void TMyNotificationWindow::Label1Click()
{
    Close();
}

// May still fire while a clicked window fades out; by then the stack no longer lists it, and
// closing is not emitted again.
void TMyNotificationWindow::Timer1Timer()
{
    Close();
}
