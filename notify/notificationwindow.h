#pragma once

#include <QWidget>

class NotificationCaption;
class TNotificationStack;

// A small always-on-top notification window that starts fully transparent, is placed and
// animated by its stack, closes itself with an animation and can close itself after a timeout.
// It is owned by no one while open and releases itself at the end of its fade-out.
class TNotificationWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TNotificationWindow(QWidget *parent = nullptr);

    // Milliseconds after which the window closes itself; 0 or less never. Writing the current
    // value does not restart a running countdown.
    int CloseTimeout() const { return FCloseTimeout; }
    void setCloseTimeout(int milliseconds);

    TNotificationStack *Stack() const { return FStack; }
    bool isClosed() const { return FClosed; }

    // Closes the window with its stack's slide-and-fade; only for a window added to a stack.
    void Close();

    // Whether the close timeout may close the window now: not while it is the active window or
    // the pointer rests on it.
    virtual bool CanAutoClose() const;

signals:
    // Close() was first called, by the user (a click, Escape, the close button) or the program;
    // the window is leaving its stack.
    void closing();

protected:
    // The area below the caption bar, for the subclass's controls.
    QWidget *clientArea() const { return m_client; }
    // Sizes the window so that its client area is width x height.
    void setClientSize(int width, int height);

    // A close from the desktop becomes the animated close; one from the program just hides.
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TNotificationStack;

    void UpdateCloseTimeout();

    int FCloseTimeout = 0;
    TNotificationStack *FStack = nullptr;
    bool FClosed = false;

    NotificationCaption *m_caption;
    QWidget *m_client;
};
