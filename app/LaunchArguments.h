#pragma once

#include <QCoreApplication>
#include <QStringList>

// The launch arguments that select the interface-test mode. Each counts only as one whole
// argument, and they are read anew at every check.
namespace LaunchArguments {

inline bool has(const QString& argument)
{
    return QCoreApplication::arguments().contains(argument);
}

inline bool uiTesting()
{
    return has(QStringLiteral("-UITesting"));
}

inline bool seedRules()
{
    return has(QStringLiteral("-UITestingSeedRules"));
}

} // namespace LaunchArguments
