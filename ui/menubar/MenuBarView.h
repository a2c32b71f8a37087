#pragma once

#include <QWidget>

#include <functional>

class AppState;
class Application;
class BindingEvaluating;
class FilledCircle;
class QVBoxLayout;
class USBMonitor;

// The tray panel: the program's name with the monitoring dot, the first attached USB devices,
// the first enabled USB rules, and the Refresh, Settings and Quit buttons. It shows the state
// and changes nothing in it; every change of the state redraws it.
class MenuBarView final : public QWidget
{
    Q_OBJECT

public:
    // Where the buttons act.
    struct Services
    {
        USBMonitor& usbMonitor;
        // The rule engine, asked for only when Refresh runs.
        std::function<BindingEvaluating&()> engine;
        Application& application;
        // Opens the settings window or brings it forward.
        std::function<void()> openSettings;
    };

    static constexpr int maximumDeviceRows = 5;
    static constexpr int maximumRuleRows = 3;

    MenuBarView(AppState& appState, Services services, QWidget* parent = nullptr);

    // Scans the USB devices and, at once, evaluates the USB rules against the devices known
    // before that scan; the scan's list arrives later through the main queue.
    void refresh();
    void openSettings();
    void quit();

private:
    void redraw();
    void fillDevices();
    void fillRules();

    AppState& m_appState;
    Services m_services;
    FilledCircle* m_monitoringDot;
    QVBoxLayout* m_deviceList;
    QVBoxLayout* m_ruleList;
};
