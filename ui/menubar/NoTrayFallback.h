#pragma once

#include "platform/MainQueue.h"

#include <QString>

#include <functional>
#include <memory>

// Where the desktop shows no tray, the settings window is the way into the program. A login item
// may start before the desktop's tray, so there counts as no tray only when none has appeared a
// grace period after start-up: then the program says so in one line and opens the settings
// window. It goes on looking, and once a tray has appeared (and with it the icon) it closes that
// window again; the window keeps what it holds and the icon's Settings opens it as it was.
class NoTrayFallback final
{
public:
    static inline const QString noTrayLine =
        QStringLiteral("Dorvanquist: no system tray found, so the panel cannot be shown; the rules keep working");
    static constexpr MainQueue::Duration gracePeriod{5000};
    static constexpr MainQueue::Duration checkInterval{1000};

    struct Hooks
    {
        // Whether the desktop has a tray that shows the icon now.
        std::function<bool()> trayAvailable;
        std::function<void()> openSettings;
        std::function<void()> closeSettings;
    };

    NoTrayFallback(MainQueue& queue, Hooks hooks);
    ~NoTrayFallback();
    NoTrayFallback(const NoTrayFallback&) = delete;
    NoTrayFallback& operator=(const NoTrayFallback&) = delete;

    // Starts looking for the tray; call once, at start-up.
    void start();
    // Whether the settings window is open in place of the tray.
    bool isFallenBack() const { return m_fallenBack; }

private:
    void check();

    MainQueue& m_queue;
    Hooks m_hooks;
    MainQueue::Duration m_waited{0};
    bool m_fallenBack = false;
    std::unique_ptr<MainQueue::Timer> m_timer;
};
