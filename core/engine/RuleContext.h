#pragma once

#include <QString>

// What launching or quitting needs of one rule, taken from the rule at the moment of the call.
struct RuleContext
{
    QString appName;
    QString appPath;
    QString appBundleIdentifier;
    QString startReason; // ends the notification that reports a launch
    QString stopReason;  // ends the notification that reports a quit
    bool forceQuitAllowed = false;
    double forceQuitTimeout = 0.0;
};
