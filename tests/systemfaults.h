#pragma once

// Ways to make the system fail under a test as a full disk or a broken one would.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Makes writing past limit bytes into any file fail, as on a full disk, while the object lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
        : m_savedHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

private:
    void (*m_savedHandler)(int);
    rlimit m_saved{};
};

// Runs body on a thread of its own, after prepare changed what only that thread sees (a
// system-call filter, a mount namespace); the change ends with the thread. Exceptions of body
// reach the caller. Returns why prepare could not, or nothing.
inline std::optional<std::string>
runOnOwnThread(const std::function<std::optional<std::string>()> &prepare,
               const std::function<void()> &body)
{
    std::optional<std::string> unavailable;
    std::exception_ptr thrown;
    std::thread thread([&] {
        unavailable = prepare();
        if (unavailable)
            return;
        try {
            body();
        } catch (...) {
            thrown = std::current_exception();
        }
    });
    thread.join();
    if (thrown)
        std::rethrow_exception(thrown);
    return unavailable;
}

inline std::string systemFailure(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Makes the calling thread's system calls of the given numbers fail with error.
inline std::optional<std::string> failSystemCalls(const std::vector<long> &calls, int error)
{
#if defined(__x86_64__)
    constexpr quint32 arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr quint32 arch = AUDIT_ARCH_AARCH64;
#else
    return "no system-call filter for this processor in the test";
#endif
    std::vector<sock_filter> filter = {
        {BPF_LD | BPF_W | BPF_ABS, 0, 0, offsetof(seccomp_data, arch)},
        {BPF_JMP | BPF_JEQ | BPF_K, 1, 0, arch},
        {BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ALLOW},
        {BPF_LD | BPF_W | BPF_ABS, 0, 0, offsetof(seccomp_data, nr)},
    };
    for (const long call : calls) {
        filter.push_back({BPF_JMP | BPF_JEQ | BPF_K, 0, 1, quint32(call)});
        filter.push_back({BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ERRNO | quint32(error)});
    }
    filter.push_back({BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ALLOW});
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return systemFailure("no_new_privs");
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return systemFailure("seccomp");
    return std::nullopt;
}

// Gives the calling thread a mount namespace of its own with a tmpfs of the given size at folder.
// The mount goes with the namespace when the thread ends.
inline std::optional<std::string> mountTinyDisk(const QString &folder, int kibibytes)
{
    if (unshare(CLONE_NEWNS) != 0)
        return "no tiny disk: " + systemFailure("unshare");
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "no tiny disk: " + systemFailure("private mounts");
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + 'k';
    if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        return "no tiny disk: " + systemFailure("mount tmpfs");
    return std::nullopt;
}
