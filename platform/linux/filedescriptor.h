#pragma once

#include <QtGlobal>

#include <utility>

#include <unistd.h>

namespace platform {

// Owns a file descriptor and closes it; moved, never copied.
class FileDescriptor final
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    FileDescriptor(FileDescriptor &&other) noexcept
        : m_fd(other.release())
    {
    }
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ~FileDescriptor() { reset(); }
    Q_DISABLE_COPY(FileDescriptor)

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes the one held, if any, and holds fd.
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Hands the one held over to the caller, who closes it.
    int release() { return std::exchange(m_fd, -1); }
    // Closes now, reporting the error that some file systems give only here.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd = -1;
};

} // namespace platform
