#pragma once

#include "notificationwindow.h"

class QLabel;
class QTimer;

// The dark alert window: a title in its caption bar and two lines of text. It closes itself
// five seconds after it was created, unless told to stay open, or at once when either line is
// clicked.
//
// Its lifetime is Timer1's alone: Timer1 closes the window at five seconds whether the pointer
// rests on it or not, so a close timeout of five seconds or more, which only counts while the
// window is neither hovered nor active, never runs out before it.
class TMyNotificationWindow final : public TNotificationWindow
{
    Q_OBJECT

public:
    static constexpr int LifetimeMs = 5000;

    explicit TMyNotificationWindow(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;

    // The first line wraps and grows downward; the second fills the rest, centred.
    void setLines(const QString &first, const QString &second);
    // Background of the whole window and colour of its texts.
    void setColors(const QColor &background, const QColor &text);
    // No close after five seconds: the window stays until it is clicked or closed.
    void stayOpen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Single-shot, started at creation; precise, since a coarse timer of this length may be off
    // by 5 %.
    QTimer *Timer1 = nullptr;

    void Label1Click();
    void Timer1Timer();
    // Label1 takes the height of its wrapped text; Label2 fills the rest below it.
    void layoutLabels();
};
