/*
 * Offers the settings request to each live responder until one accepts, and passes quitting and
 * raising windows to Qt.
 */
#include "platform/linux/QtApplication.h"

#include <QApplication>
#include <QWidget>

bool QtApplication::showSettingsWindow()
{
    std::erase_if(m_responders, [](const Link& link) { return link.lifetime.isNull(); });
    // A copy, so a responder may change the list while it is asked.
    std::vector<Link> chain = m_responders;
    chain.push_back(m_delegate);
    for (const Link& link : chain) {
        // An earlier responder may have deleted this one.
        if (link.lifetime && link.responder->showSettingsWindow()) {
            return true;
        }
    }
    return false;
}

void QtApplication::terminate()
{
    QCoreApplication::quit();
}

void QtApplication::activate()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
    }
}
