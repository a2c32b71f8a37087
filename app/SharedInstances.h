#pragma once

#include "ui/editors/ViewEnvironment.h"

class SystemEvents;
class Workspace;

// Process-wide services that have no shared() of their own.
namespace SharedInstances {

Workspace& workspace();
SystemEvents& systemEvents();
// What the settings window and the rule sheets work with.
ViewEnvironment viewEnvironment();

} // namespace SharedInstances
