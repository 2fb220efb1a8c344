#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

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
inline void dragBy(QWidget *handle, QPoint at, QPoint offset,
                   Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint global = handle->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, at + offset, global + offset, Qt::NoButton, button,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, at + offset, global + offset, button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}

// What a message box showed.
struct ShownBox
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// While it lives, notes every message box as soon as it shows and closes it with OK; the box is
// modal, so nothing else would return from it.
class MessageBoxCloser final
{
public:
    MessageBoxCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            m_boxes.push_back({box->windowTitle(), box->text(), box->icon()});
            box->accept();
        });
        m_timer.start(5);
    }
    Q_DISABLE_COPY_MOVE(MessageBoxCloser)

    const std::vector<ShownBox> &boxes() const { return m_boxes; }
    QStringList texts() const
    {
        QStringList shown;
        for (const ShownBox &box : m_boxes)
            shown << box.text;
        return shown;
    }

private:
    QTimer m_timer;
    std::vector<ShownBox> m_boxes;
};
