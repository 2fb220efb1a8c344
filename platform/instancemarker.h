#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace platform {

// Lets other programs see by name that an instance of this program is running. Every instance
// holds the marker for its whole life; it never keeps a second instance from starting.
class InstanceMarker final
{
public:
    explicit InstanceMarker(const QString &name);
    ~InstanceMarker();

private:
    Q_DISABLE_COPY_MOVE(InstanceMarker)

    // What the backend holds while the marker lives.
    struct Hold;
    std::unique_ptr<Hold> m_hold;
};

} // namespace platform
