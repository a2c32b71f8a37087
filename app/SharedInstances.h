#pragma once

#include "ui/editors/ViewEnvironment.h"

class ChildProcesses;
class LoginItemService;
class SystemEvents;
class Workspace;

// Process-wide services that have no shared() of their own, reached in the composition root.
namespace SharedInstances {

Workspace& workspace();
ChildProcesses& childProcesses();
SystemEvents& systemEvents();
// Launch at login: the desktop's autostart entry of this very program.
LoginItemService& loginItem();
// What the settings window and the rule sheets work with.
ViewEnvironment viewEnvironment();

} // namespace SharedInstances
