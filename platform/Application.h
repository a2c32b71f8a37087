#pragma once

// The running program as the desktop sees it.
class Application
{
public:
    virtual ~Application() = default;

    // Offers the request to show the settings window (what a click on a notification asks for)
    // to the program's responders, the application delegate last; the first that answers it
    // handles it. True when one did.
    virtual bool showSettingsWindow() = 0;
    // Ends the program.
    virtual void terminate() = 0;
    // Brings the program's windows to the front.
    virtual void activate() = 0;

    static Application& shared();
};
