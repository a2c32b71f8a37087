#pragma once

#include "core/engine/ApplicationLaunching.h"
#include "core/engine/BindingEvaluating.h"
#include "core/engine/Launcher.h"
#include "core/engine/RuleContext.h"
#include "core/model/DeviceAppBinding.h"
#include "core/model/USBDevice.h"
#include "core/model/WiFiAppBinding.h"
#include "platform/RunningApplicationsSnapshot.h"

#include <QList>

#include <functional>
#include <memory>

class ChildProcesses;
class MainQueue;
class NotificationPosting;
class ShortcutsManaging;
class USBMonitoring;
class WiFiMonitoring;
class Workspace;

// The rules of one kind and whether monitoring of that kind is on, as they stand now.
template<typename Rule>
struct RuleState
{
    QList<Rule> bindings;
    bool isMonitoring = true;
};

// The rule engine. A pass decides, for every enabled rule of one kind, from its trigger and
// from whether its application runs right now, to launch the application, ask it to quit, or
// leave it; and it hands the rule's shortcuts for the direction to the shortcuts manager. A pass
// keeps no memory: the same situation gives the same decisions again.
class AppController final : public BindingEvaluating, public ApplicationLaunching
{
public:
    using AppStateProvider = std::function<RuleState<DeviceAppBinding>()>;
    using WiFiStateProvider = std::function<RuleState<WiFiAppBinding>()>;

    struct Collaborators
    {
        USBMonitoring& usbMonitor;
        WiFiMonitoring& wifiMonitor;
        AppStateProvider appStateProvider;
        WiFiStateProvider wifiStateProvider;
        Workspace& workspace;
        ShortcutsManaging& shortcuts;
        NotificationPosting& notifications;
        MainQueue& queue;
        ChildProcesses& processes;
        QString killToolPath = Launcher::defaultKillToolPath;
    };

    explicit AppController(Collaborators collaborators);

    static AppController& shared();

    // The USB pass and the Wi-Fi pass. Main thread only; a pass runs to its end at once.
    void evaluateAllBindings() override;
    void evaluateAllWiFiBindings() override;

    // The step of a pass for one rule.
    void evaluateBinding(const DeviceAppBinding& rule, bool isConnected);
    void evaluateWiFiBinding(const WiFiAppBinding& rule, bool isConnected);

    // A device is a rule's device when both its vendor id and its product id are the rule's.
    static bool deviceMatchesBinding(const USBDevice& device, const DeviceAppBinding& rule);

    static RuleContext makeDeviceRuleContext(const DeviceAppBinding& rule);
    static RuleContext makeWiFiRuleContext(const WiFiAppBinding& rule);

    void launch(const RuleContext& context) { m_launcher.launch(context); }
    void terminate(const RuleContext& context, bool force) { m_launcher.terminate(context, force); }

    void launchApp(const DeviceAppBinding& rule) override;
    void launchApp(const WiFiAppBinding& rule) override;
    void terminateApp(const DeviceAppBinding& rule) override;
    void terminateApp(const WiFiAppBinding& rule) override;

private:
    struct RuleDecision;
    class PassSnapshot;
    void evaluateRule(const RuleDecision& rule);
    const RunningApplicationsSnapshot& runningApplications();

    USBMonitoring& m_usbMonitor;
    WiFiMonitoring& m_wifiMonitor;
    AppStateProvider m_appStateProvider;
    WiFiStateProvider m_wifiStateProvider;
    Workspace& m_workspace;
    ShortcutsManaging& m_shortcuts;
    MainQueue& m_queue;
    Launcher m_launcher;
    bool m_inPass = false;
    std::unique_ptr<RunningApplicationsSnapshot> m_passSnapshot;
};
