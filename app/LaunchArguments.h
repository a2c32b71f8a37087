#pragma once

#include <QStringList>

// The launch arguments that select the interface-test mode. Each counts only as one whole
// argument, compared exactly.
namespace LaunchArguments {

inline bool uiTesting(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("-UITesting"));
}

inline bool seedRules(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("-UITestingSeedRules"));
}

} // namespace LaunchArguments
