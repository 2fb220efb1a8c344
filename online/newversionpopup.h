#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The "UPDATE AVAILABLE" popup: a small borderless window on top of the others in the top-right
// corner of the primary screen, with a link that opens the download address. It opens with a
// short expanding animation once its first timer tick comes, never takes the keyboard focus,
// can be dragged, and closes itself eleven seconds after it was created, whether the pointer
// rests on it or not. Closing only hides it; the object lives until the program ends.
class TNewVer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 320;
    static constexpr int ClientHeight = 68;
    // Distance of the window from the top and right edges of the primary screen.
    static constexpr int ScreenMargin = 5;
    static constexpr int AnimationMs = 100;
    // Ticks of TimerClose, one a second from creation, before the popup closes itself.
    static constexpr qint64 CloseAfterSeconds = 11;

    // latestVersion and latestUrl as the update check's reply gave them.
    TNewVer(const QString &latestVersion, const QString &latestUrl);

    Q_DISABLE_COPY_MOVE(TNewVer)

    // The seconds left before the popup closes itself.
    qint64 closeCountdown() const { return PopupCloseCountdown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormCreate();
    void TimerStartTimer();
    void TimerCloseTimer();
    void TimerLinkTimer();
    void Label2Click();
    void Button1Click();

    // Dragging by the icon, the title and the edges; never by the link or the close button.
    bool FormMouseDown(const QWidget *handle, const QMouseEvent *event);
    bool FormMouseMove(const QMouseEvent *event);
    bool FormMouseUp();
    bool dragsWindow(const QObject *watched) const;

    const QString m_latestVersion;
    const QString m_latestUrl;

    QFrame *Panel1;
    QLabel *Image1;
    QFrame *Panel2;
    QLabel *Label1;
    QLabel *Label2;
    QFrame *Panel3;
    QPushButton *Button1;
    QTimer *TimerStart;
    QTimer *TimerClose;
    QTimer *TimerLink;

    qint64 PopupCloseCountdown = CloseAfterSeconds;
    bool m_dragging = false;
    bool m_linkHovered = false;
    // Where in the window the drag took hold of it.
    QPoint m_grabOffset;
};
