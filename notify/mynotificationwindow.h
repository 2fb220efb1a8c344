#pragma once

#include "notificationwindow.h"

class QLabel;

// The dark alert window: a title in its caption bar and two lines of text. It closes itself
// five seconds after it was created, or at once when either line is clicked.
class TMyNotificationWindow final : public TNotificationWindow
{
    Q_OBJECT

public:
    explicit TMyNotificationWindow(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;

    // The first line wraps and grows downward; the second fills the rest, centred.
    void setLines(const QString &first, const QString &second);
    // Background of the whole window and colour of its texts.
    void setColors(const QColor &background, const QColor &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Label1Click();
    void Timer1Timer();
    // Label1 takes the height of its wrapped text; Label2 fills the rest below it.
    void layoutLabels();
};
