#include "platform/windowpositioning.h"
#include "tests/qtprint.h"

#include <QByteArray>

#include <vector>

#include <gtest/gtest.h>

namespace {

// Sets or clears the three variables for one case and puts the test run's own back afterwards.
class Session
{
public:
    Session(const char *platform, const char *wayland, const char *display)
    {
        for (const auto &[name, value] :
             {std::pair{"QT_QPA_PLATFORM", platform}, std::pair{"WAYLAND_DISPLAY", wayland},
              std::pair{"DISPLAY", display}}) {
            m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            if (value)
                qputenv(name, QByteArray(value));
            else
                qunsetenv(name);
        }
    }
    ~Session()
    {
        for (const Saved &saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    Q_DISABLE_COPY_MOVE(Session)

private:
    struct Saved
    {
        const char *name;
        bool wasSet;
        QByteArray value;
    };
    std::vector<Saved> m_saved;
};

TEST(WindowPositioningTest, WaylandSessionsUseXWaylandUnlessTheUserChoseAPlatform)
{
    struct Case
    {
        const char *platform;
        const char *wayland;
        const char *display;
        QByteArray expected;
    };
    const Case cases[] = {
        {nullptr, "wayland-0", ":0", "xcb"},       // Wayland with XWayland: placeable windows
        {nullptr, "wayland-0", nullptr, ""},       // no XWayland: leave it to Qt
        {"wayland", "wayland-0", ":0", "wayland"}, // the user's choice stands
        {nullptr, nullptr, ":0", ""},              // plain X11 needs nothing
    };
    for (const Case &c : cases) {
        const Session session(c.platform, c.wayland, c.display);
        platform::EnableWindowPositioning();
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.expected)
            << (c.wayland ? c.wayland : "-") << ' ' << (c.display ? c.display : "-");
    }
}

} // namespace
