/*
 * Opens a menu under a button and remembers the pair and the closing time, so that the click which
 * closed the menu can be told from a new one.
 */
#include "about/dropdownmenu.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMenu>

DropDownMenu::DropDownMenu()
    : DropDownMenu(&DropDownMenu::SystemTickCount)
{
}

DropDownMenu::DropDownMenu(TickCount tickCount)
    : m_tickCount(std::move(tickCount))
{
}

void DropDownMenu::ShowDropDownMenu(QAbstractButton *button, QMenu *menu)
{
    // Unsigned, so that the difference holds across the tick count's wrap.
    if (button == m_lastButton && menu == m_lastMenu
        && std::uint32_t(m_tickCount() - m_closedAt) < ReclickMs) {
        // Forgetting the pair lets the next click open the menu, however soon it comes.
        m_lastButton = nullptr;
        m_lastMenu = nullptr;
        return;
    }
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    // exec blocks until the menu closes, so the time is read after it. A close at 0xFFFFFFF0 and a
    // click at 0x10 count as 32 ms apart.
    m_closedAt = m_tickCount();
    m_lastButton = button;
    m_lastMenu = menu;
}

std::uint32_t DropDownMenu::SystemTickCount()
{
    QElapsedTimer clock;
    clock.start();
    return std::uint32_t(clock.msecsSinceReference());
}
