/*
 * Joins the tray symbol to a context menu, filled once from the shared commands, and to a panel
 * that is built on the first plain click and then reused. Every opening reads the icon's geometry
 * again, so the panel follows the icon if it has moved.
 */
#include "ui/menubar/TrayIcon.h"

#include "ui/menubar/AppCommands.h"
#include "ui/menubar/TrayPanel.h"
#include "ui/toolkit/SystemSymbols.h"

#include <QMenu>

#include <utility>

TrayIcon::TrayIcon(AppState& appState, MenuBarView::Services services, AppCommands& commands, QObject* parent)
    : QObject(parent)
    , m_appState(appState)
    , m_services(std::move(services))
    , m_commands(commands)
    , m_menu(std::make_unique<QMenu>())
    , m_icon(new QSystemTrayIcon(SystemSymbols::icon(QStringLiteral("figure.run")), this))
{
    m_menu->setObjectName(QStringLiteral("TrayMenu"));
    m_menu->addAction(m_commands.settings());
    m_menu->addSeparator();
    m_menu->addAction(m_commands.quit());
    m_icon->setContextMenu(m_menu.get());
    m_icon->setToolTip(tr("Dorvanquist"));
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
    m_icon->show();
}

TrayIcon::~TrayIcon()
{
    // The icon lets go of its menu before the menu goes.
    delete m_icon;
}

void TrayIcon::showPanel()
{
    if (!m_panel) {
        m_panel = std::make_unique<TrayPanel>(m_appState, m_services);
        // Runs once per panel, right after it is made; later openings skip this block and reuse
        // the same panel.
        m_commands.attachTo(m_panel.get());
    }
    m_panel->showNear(m_icon->geometry());
}

void TrayIcon::activated(QSystemTrayIcon::ActivationReason reason)
{
    // A right click opens the menu, which Qt shows by itself.
    if (reason == QSystemTrayIcon::Trigger) {
        showPanel();
    }
}
