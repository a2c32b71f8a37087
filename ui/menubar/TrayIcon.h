#pragma once

#include "ui/menubar/MenuBarView.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class AppCommands;
class AppState;
class QMenu;
class TrayPanel;

// The program's symbol in the desktop's tray: a click opens the panel beside it, a right click
// its menu with the program's commands. It is made whether or not a tray is there yet: a login
// item may start before the desktop's tray, and Qt shows the icon once one appears.
class TrayIcon final : public QObject
{
    Q_OBJECT

public:
    TrayIcon(AppState& appState, MenuBarView::Services services, AppCommands& commands, QObject* parent = nullptr);
    ~TrayIcon() override;

    QSystemTrayIcon* icon() const { return m_icon; }
    QMenu* menu() const { return m_menu.get(); }
    // Null until the panel is first opened.
    TrayPanel* panel() const { return m_panel.get(); }

    // Opens the panel beside the icon.
    void showPanel();

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    AppState& m_appState;
    MenuBarView::Services m_services;
    AppCommands& m_commands;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_icon;
    std::unique_ptr<TrayPanel> m_panel;
};
