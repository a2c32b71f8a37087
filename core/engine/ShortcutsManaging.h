#pragma once

#include "core/model/ShortcutConfiguration.h"

#include <QString>

#include <functional>

// Runs the user's shortcuts.
class ShortcutsManaging
{
public:
    virtual ~ShortcutsManaging() = default;

    // Runs the rule's list for the direction (on connect when isConnected, else on disconnect),
    // one shortcut after the other, and calls finished on the main thread when the list is done.
    // Starts on the main thread; the main thread stays free while a shortcut runs.
    virtual void runRuleShortcuts(const ShortcutConfiguration& configuration,
                                  bool isConnected,
                                  const QString& ruleName,
                                  std::function<void()> finished = {})
        = 0;
};
