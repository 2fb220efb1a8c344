/*
 * Carries error text through std::runtime_error as UTF-8 and puts a caller's context before the
 * system's own description of an errno value.
 */
#include "systemerror.h"

#include <cstring>

AppError::AppError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString AppError::message() const
{
    return QString::fromUtf8(what());
}

SystemError::SystemError(int code, const QString &message)
    : AppError(message)
    , m_code(code)
{
}

SystemError SystemError::fromErrno(int errnoValue, const QString &context)
{
    // strerror() answers in the locale's encoding, which need not be UTF-8.
    const QString reason = QString::fromLocal8Bit(std::strerror(errnoValue));
    return SystemError(errnoValue, context.isEmpty() ? reason : context + u": "_qs + reason);
}
