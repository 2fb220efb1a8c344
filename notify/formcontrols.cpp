#include "notify/formcontrols.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

QFont tahoma(int pixelSize, bool bold)
{
    QFont font(u"Tahoma"_qs);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QTimer *formTimer(QObject *owner, const QString &name, int intervalMs)
{
    auto *created = new QTimer(owner);
    created->setObjectName(name);
    created->setInterval(intervalMs);
    // A coarse timer may drift by a twentieth of its interval, which adds up over many ticks.
    created->setTimerType(Qt::PreciseTimer);
    return created;
}

QFrame *panel(QWidget *parent, const QString &name, const QRect &place)
{
    return placed(new QFrame(parent), name, place);
}

int fitToText(QLabel *label)
{
    QString text = label->text();
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    // The ink of accented capitals and of some letters reaches past the font's ascent, descent or
    // advance; the margins make room for it too.
    const QFontMetrics metrics(label->font());
    const QRect ink = metrics.tightBoundingRect(text);
    const int before = std::max(0, -ink.left());
    const int after = std::max(0, ink.right() + 1 - metrics.horizontalAdvance(text));
    const int above = std::max(0, -ink.top() - metrics.ascent());
    const int below = std::max(0, ink.bottom() + 1 - metrics.descent());
    label->setContentsMargins(1 + before, 1 + above, 1 + after, 1 + below);
    const QSize needed = label->sizeHint();
    const int widthBefore = label->width();
    label->resize(std::max(widthBefore, needed.width()),
                  std::max(label->height(), needed.height()));
    return label->width() - widthBefore;
}

namespace {

QPoint centredTopLeft(const QRect &area, QSize size)
{
    return area.topLeft()
           + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
}

// Waits, after the window first shows, for the frame that the window manager puts around it, and
// then centres the frame. The frame comes a moment after the window maps, with no event of its
// own to tell it; a few looks cover it.
class FrameCentring final : public QObject
{
public:
    FrameCentring(QWidget *window, QRect screenArea)
        : QObject(window)
        , m_window(window)
        , m_screenArea(screenArea)
    {
        window->installEventFilter(this);
        m_look.setInterval(20);
        connect(&m_look, &QTimer::timeout, this, &FrameCentring::look);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_look.isActive())
            m_look.start();
        return false;
    }

private:
    void look()
    {
        const QRect frame = m_window->frameGeometry();
        if (frame == m_window->geometry() && ++m_looks < MaximumLooks)
            return;
        m_look.stop();
        m_window->move(centredTopLeft(m_screenArea, frame.size()));
        deleteLater();
    }

    static constexpr int MaximumLooks = 25;
    QWidget *const m_window;
    const QRect m_screenArea;
    QTimer m_look;
    int m_looks = 0;
};

} // namespace

void centreOnScreen(QWidget *window, const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    window->move(centredTopLeft(area, window->size()));
    new FrameCentring(window, area);
}
