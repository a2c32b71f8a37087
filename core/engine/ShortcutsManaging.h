#pragma once

#include "core/model/ShortcutConfiguration.h"

#include <QString>

#include <functional>

// Runs the user's shortcuts.
class ShortcutsManaging
{
public:
    virtual ~ShortcutsManaging() = default;

    // Runs the named shortcut, the name handed to the shortcuts tool unchanged, and calls
    // finished on the main thread, never before returning, with true exactly when the tool exited
    // with status 0. Starts on the main thread; the main thread stays free while it runs, for as
    // long as it runs.
    virtual void executeShortcut(const QString& name, std::function<void(bool succeeded)> finished = {}) = 0;

    // Runs the rule's list for the direction (on connect when isConnected, else on disconnect),
    // one shortcut after the other, and calls finished on the main thread when the list is done.
    // Starts on the main thread; the main thread stays free while a shortcut runs.
    virtual void runRuleShortcuts(const ShortcutConfiguration& configuration,
                                  bool isConnected,
                                  const QString& ruleName,
                                  std::function<void()> finished = {})
        = 0;
};
