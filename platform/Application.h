#pragma once

#include <QString>

class QObject;

// The running program as the desktop sees it.
class Application
{
public:
    virtual ~Application() = default;

    // Offers an action, such as "showSettingsWindow:", to the program's responders, the
    // application delegate last; the first that answers it handles it. True when one did.
    virtual bool sendAction(const QString& action) = 0;
    // Ends the program.
    virtual void terminate() = 0;
    // Brings the program's windows to the front.
    virtual void activate() = 0;
    // The application delegate, or null before it is set.
    virtual QObject* delegate() const = 0;

    static Application& shared();
};
