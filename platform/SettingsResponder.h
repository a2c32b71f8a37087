#pragma once

// What can answer the program's request to show its settings window: the settings scene, and
// the application delegate in the interface-test mode.
class SettingsResponder
{
public:
    // Shows the settings window or brings it forward. False leaves the request to the next
    // responder.
    virtual bool showSettingsWindow() = 0;

protected:
    ~SettingsResponder() = default;
};
