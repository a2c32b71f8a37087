#pragma once

#include <QString>

#include <cstring>

// The text the manager gives for a tool that cannot be started.
inline QString startErrorText(int code, const QString& program, const QString& detail = {})
{
    return QStringLiteral("POSIX error ") + QString::number(code) + QStringLiteral(" (")
        + QString::fromLocal8Bit(std::strerror(code)) + QStringLiteral(") starting ") + program
        + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail);
}
