/*
 * Lays out a title that follows the window's own title and a button whose click is passed on as
 * closeClicked. The bar closes nothing itself; the window that creates it connects that signal.
 */
#include "notificationcaption.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

NotificationCaption::NotificationCaption(QWidget *window)
    : QWidget(window)
    , m_title(new QLabel(window->windowTitle(), this))
    , m_close(new QToolButton(this))
{
    setFixedHeight(Height);

    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(window->font());
    m_close->setText(u"\u2715"_qs);
    m_close->setAutoRaise(true);
    // Clicking the button leaves the keyboard focus where it was.
    m_close->setFocusPolicy(Qt::NoFocus);
    // 18 pixels square in a bar of 20, leaving one above and below.
    m_close->setFixedSize(Height - 2, Height - 2);
    m_close->setToolTip(u"Close"_qs);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 1, 0);
    layout->setSpacing(4);
    // The stretch gives the title all spare width, which keeps the button at the right edge.
    layout->addWidget(m_title, 1);
    layout->addWidget(m_close);

    connect(window, &QWidget::windowTitleChanged, m_title, &QLabel::setText);
    connect(m_close, &QToolButton::clicked, this, &NotificationCaption::closeClicked);
}

void NotificationCaption::paintEvent(QPaintEvent *)
{
    // A shade of the window's own background, so the bar follows whatever colours it is given.
    QPainter(this).fillRect(rect(), palette().color(QPalette::Window).darker(130));
}
