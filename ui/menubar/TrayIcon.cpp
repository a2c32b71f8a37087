#include "ui/menubar/TrayIcon.h"

#include "core/support/Console.h"
#include "ui/menubar/TrayPanel.h"
#include "ui/toolkit/SystemSymbols.h"

#include <utility>

TrayIcon::TrayIcon(AppState& appState, MenuBarView::Services services, QObject* parent)
    : QObject(parent), m_appState(appState), m_services(std::move(services))
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        Console::printLine(noTrayLine);
        return;
    }
    m_icon = new QSystemTrayIcon(SystemSymbols::icon(QStringLiteral("figure.run")), this);
    m_icon->setToolTip(tr("Dorvanquist"));
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
    m_icon->show();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::showPanel()
{
    if (!m_panel) {
        m_panel = std::make_unique<TrayPanel>(m_appState, m_services);
    }
    m_panel->showNear(m_icon ? m_icon->geometry() : QRect());
}

void TrayIcon::activated(QSystemTrayIcon::ActivationReason reason)
{
    // The icon has no menu of its own, so a right click opens the panel as well.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) {
        showPanel();
    }
}
