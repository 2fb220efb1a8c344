#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The slim caption bar of a notification window: its title and a close button. Drawn by the
// window itself, so its size and place on screen do not depend on the window manager.
class NotificationCaption final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Height = 20;

    explicit NotificationCaption(QWidget *window);

signals:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QToolButton *m_close;
};
