#pragma once

class SystemEvents;
class Workspace;

// Process-wide services that have no shared() of their own.
namespace SharedInstances {

Workspace& workspace();
SystemEvents& systemEvents();

} // namespace SharedInstances
