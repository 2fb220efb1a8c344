/*
 * Installs a filter on the application that swallows input while the object lives.
 */
#include "online/feedbackwait.h"

#include <QApplication>
#include <QEvent>

FeedbackWait::FeedbackWait()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
}

FeedbackWait::~FeedbackWait()
{
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

bool FeedbackWait::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    // An accepted ShortcutOverride makes Qt treat the key as an ordinary press instead of a
    // shortcut, and that press is swallowed below; an ignored Close leaves the window open.
    case QEvent::ShortcutOverride:
    case QEvent::Close:
        // Accepted, the first would let a shortcut fire; the second would close the window.
        event->setAccepted(event->type() == QEvent::ShortcutOverride);
        return true;
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return event->isInputEvent();
    }
}
