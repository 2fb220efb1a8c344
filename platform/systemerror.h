#pragma once

#include <QString>

#include <stdexcept>

// A failure to report to the user: its text is what an error box shows.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message);

    QString message() const;
};

// An operating-system failure, carrying the system's error code and its text.
class SystemError : public AppError
{
public:
    SystemError(int code, const QString &message);

    // The text is the system's description of errnoValue, after context when one is given.
    static SystemError fromErrno(int errnoValue, const QString &context = {});

    int code() const noexcept { return m_code; }

private:
    int m_code;
};
