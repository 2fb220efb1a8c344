#pragma once

#include <QObject>

// While the feedback post waits for the server on the GUI thread: the busy cursor over every
// window of the program, and no input reaches any of them (keys, the pointer, drops, closing a
// window). Windows still repaint and timers still fire. Ends when destroyed.
class FeedbackWait final : public QObject
{
    Q_OBJECT

public:
    FeedbackWait();
    ~FeedbackWait() override;
    Q_DISABLE_COPY_MOVE(FeedbackWait)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
