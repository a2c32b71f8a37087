#pragma once

#include "ui/menubar/MenuBarView.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class AppState;
class TrayPanel;

// The program's symbol in the desktop's tray; clicking it opens the panel beside it. Where the
// desktop has no tray, it prints one line saying so and shows nothing: the program goes on
// without it.
class TrayIcon final : public QObject
{
    Q_OBJECT

public:
    static inline const QString noTrayLine =
        QStringLiteral("Dorvanquist: no system tray found, so the panel cannot be shown; the rules keep working");

    TrayIcon(AppState& appState, MenuBarView::Services services, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Null where the desktop has no tray.
    QSystemTrayIcon* icon() const { return m_icon; }
    // Null until the panel is first opened.
    TrayPanel* panel() const { return m_panel.get(); }

    // Opens the panel beside the icon.
    void showPanel();

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    AppState& m_appState;
    MenuBarView::Services m_services;
    QSystemTrayIcon* m_icon = nullptr;
    std::unique_ptr<TrayPanel> m_panel;
};
