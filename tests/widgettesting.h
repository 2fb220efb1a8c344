#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// Helpers for tests that drive windows through the controls and timers their forms name.

// The child of that type and object name; a failure of the test when there is none.
template <typename Child>
Child *namedChild(const QObject &parent, const char *name)
{
    auto *found = parent.findChild<Child *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Fires the named timer as Qt does, without waiting for it: it must be running, and a single-shot
// one stops before it signals.
inline void fireTimer(const QObject &owner, const char *name)
{
    auto *timer = namedChild<QTimer>(owner, name);
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive()) << name;
    if (timer->isSingleShot())
        timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
}

// A press at a point of handle, a move by offset and a release, each where the real pointer would
// deliver it.
inline void dragBy(QWidget *handle, QPoint at, QPoint offset, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint global = handle->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, at + offset, global + offset, Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, at + offset, global + offset, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}
