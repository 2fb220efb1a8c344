#pragma once

#include <QPointer>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QMenu;

// Drops a menu down under its button. The click that dismisses an open menu by pressing its
// button again reaches the button once the menu has closed; a click on the same button within
// 100 ms of the menu's closing is taken as that one and does not open the menu again.
class DropDownMenu final
{
public:
    static constexpr std::uint32_t ReclickMs = 100;

    // A millisecond tick count that may wrap round, as the system's is.
    using TickCount = std::function<std::uint32_t()>;

    DropDownMenu();
    explicit DropDownMenu(TickCount tickCount);

    // Opens menu under button's bottom-left corner and returns once it has closed.
    void ShowDropDownMenu(QAbstractButton *button, QMenu *menu);

    // Milliseconds of the system's monotonic clock, in 32 bits.
    static std::uint32_t SystemTickCount();

private:
    TickCount m_tickCount;
    QPointer<QAbstractButton> m_lastButton;
    QPointer<QMenu> m_lastMenu;
    std::uint32_t m_closedAt = 0;
};
