#pragma once

#include <QString>
#include <QtGlobal>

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
    int m_fd = -1;
};

} // namespace platform
