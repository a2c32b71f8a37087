/*
 * Checks for a tray on a repeating timer until one is there, opening and closing the settings
 * window as needed.
 */
#include "ui/menubar/NoTrayFallback.h"

#include "core/support/Console.h"

#include <utility>

NoTrayFallback::NoTrayFallback(MainQueue& queue, Hooks hooks) : m_queue(queue), m_hooks(std::move(hooks)) { }

NoTrayFallback::~NoTrayFallback() = default;

void NoTrayFallback::start()
{
    m_timer = m_queue.scheduleRepeating(checkInterval, [this] { check(); });
}

void NoTrayFallback::check()
{
    m_waited += checkInterval;
    if (m_hooks.trayAvailable()) {
        if (m_fallenBack) {
            m_fallenBack = false;
            m_hooks.closeSettings();
        }
        m_timer->cancel();
        return;
    }
    // In steps of 1000 the fifth check without a tray reaches 5000; the flag keeps later checks
    // from opening the window again.
    if (!m_fallenBack && m_waited >= gracePeriod) {
        m_fallenBack = true;
        Console::printLine(noTrayLine);
        m_hooks.openSettings();
    }
}
