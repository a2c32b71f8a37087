/*
 * Decides rule by rule whether an application is started, asked to quit or left alone, from the
 * USB devices or the Wi-Fi network present now. A pass fetches the rules from a provider, drops
 * the disabled ones, reads the trigger once and sends each remaining rule through evaluateBinding
 * or evaluateWiFiBinding. Both wrap their rule in a RuleDecision, so the choice itself is written
 * once, in evaluateRule. Launching and quitting go to the launcher and shortcuts to the main
 * queue; manual calls reach the launcher without any decision.
 */
#include "core/engine/AppController.h"

#include "core/engine/ShortcutsManaging.h"
#include "core/model/TextComparison.h"
#include "core/monitors/USBMonitoring.h"
#include "core/monitors/WiFiMonitoring.h"
#include "core/support/Console.h"
#include "platform/MainQueue.h"
#include "platform/WifiInterface.h"
#include "platform/Workspace.h"

#include <algorithm>

using Console::printLine;

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// What one step of a pass needs of a rule, whichever its kind.
struct AppController::RuleDecision
{
    bool isConnected;
    QString presenceNoun; // "Device" or "Network"
    // Empty for a rule that names no application: evaluateRule then skips the launch and quit
    // choice and deals with the shortcuts alone.
    QString appBundleIdentifier;
    QString appPath;
    QString appName;
    bool launchOnConnect;
    bool killOnDisconnect;
    // Called only when evaluateRule launches or quits, so a skipped rule builds no texts. The
    // callable refers to the caller's rule and must not be kept beyond the evaluateRule call.
    std::function<RuleContext()> makeContext;
    ShortcutConfiguration shortcuts;
    // The name handed to the shortcuts manager: the device name as it is, or WiFi 'Home' for the
    // network Home.
    QString shortcutRuleName;
};

// Nothing a pass starts has finished before the pass ends, so one look at the running
// applications, taken when the first rule asks, answers for every rule of the pass as a look of
// its own would.
class AppController::PassSnapshot
{
public:
    explicit PassSnapshot(AppController& controller) : m_controller(controller) { m_controller.m_inPass = true; }
    // Runs on every way out of the pass, early or by exception, so the look taken in this pass is
    // not carried into a later one.
    ~PassSnapshot()
    {
        m_controller.m_inPass = false;
        m_controller.m_passSnapshot.reset();
    }
    // A copy would end the pass when it was destroyed, dropping the snapshot while the original is
    // still in scope.
    PassSnapshot(const PassSnapshot&) = delete;
    PassSnapshot& operator=(const PassSnapshot&) = delete;

private:
    AppController& m_controller;
};

// The reference points into m_passSnapshot, which the next call outside a pass replaces and the
// end of a pass destroys. Use it at once, as evaluateRule does, and do not store it.
const RunningApplicationsSnapshot& AppController::runningApplications()
{
    // A rule evaluated on its own, outside a pass, looks for itself.
    if (!m_passSnapshot || !m_inPass) {
        m_passSnapshot = m_workspace.runningApplicationsSnapshot();
    }
    return *m_passSnapshot;
}

// Only the two providers and the kill tool path are moved in. The rest is held by reference,
// partly in the launcher too, and must outlive the controller.
AppController::AppController(Collaborators collaborators)
    : m_usbMonitor(collaborators.usbMonitor)
    , m_wifiMonitor(collaborators.wifiMonitor)
    , m_appStateProvider(std::move(collaborators.appStateProvider))
    , m_wifiStateProvider(std::move(collaborators.wifiStateProvider))
    , m_workspace(collaborators.workspace)
    , m_shortcuts(collaborators.shortcuts)
    , m_queue(collaborators.queue)
    , m_launcher(collaborators.workspace,
                 collaborators.notifications,
                 collaborators.queue,
                 collaborators.processes,
                 std::move(collaborators.killToolPath))
{ }

// Compares the two numbers only; the names are for display. A rule for 0x1234:0x5678 does not
// match a device 0x1234:0x5679.
bool AppController::deviceMatchesBinding(const USBDevice& device, const DeviceAppBinding& rule)
{
    return device.vendorID == rule.deviceVendorID && device.productID == rule.deviceProductID;
}

// The two reasons finish the launcher's notifications and bring their own full stop. For Mail and
// the device Dock they give "Mail was launched because Dock is connected." and "Mail was quit
// because Dock is no longer connected."
RuleContext AppController::makeDeviceRuleContext(const DeviceAppBinding& rule)
{
    return RuleContext{rule.appName,
                       rule.appPath,
                       rule.appBundleIdentifier,
                       QStringLiteral("because ") + rule.deviceName + QStringLiteral(" is connected."),
                       QStringLiteral("because ") + rule.deviceName + QStringLiteral(" is no longer connected."),
                       rule.forceQuitAllowed,
                       rule.forceQuitTimeout};
}

RuleContext AppController::makeWiFiRuleContext(const WiFiAppBinding& rule)
{
    // The values are matched by position. The start and the stop reason are both strings, so
    // swapping them would compile and give the user the wrong reason.
    return RuleContext{rule.appName,
                       rule.appPath,
                       rule.appBundleIdentifier,
                       QStringLiteral("because you connected to '") + rule.ssid + QStringLiteral("'."),
                       QStringLiteral("because you left '") + rule.ssid + QStringLiteral("'."),
                       rule.forceQuitAllowed,
                       rule.forceQuitTimeout};
}

void AppController::evaluateAllBindings()
{
    // Returned by value, so the whole pass works on one list of rules even if the settings change
    // meanwhile.
    const RuleState<DeviceAppBinding> state = m_appStateProvider();
    printLine(QStringLiteral("🔍 [AppController] Evaluating all bindings..."));
    printLine(QStringLiteral("   Monitoring enabled: ") + boolText(state.isMonitoring));
    if (!state.isMonitoring) {
        printLine(QStringLiteral("   ⏸️ Monitoring disabled, skipping evaluation"));
        return;
    }
    // Disabled rules are left out instead of counting as disconnected, so disabling a rule does
    // not make a pass quit its application.
    QList<DeviceAppBinding> enabled;
    std::copy_if(state.bindings.cbegin(),
                 state.bindings.cend(),
                 std::back_inserter(enabled),
                 [](const DeviceAppBinding& rule) { return rule.isEnabled; });

    // Read once, so every rule of the pass is judged by the same set of devices.
    const QList<USBDevice> devices = m_usbMonitor.connectedDevices();
    printLine(QStringLiteral("   📱 Connected devices: ") + QString::number(devices.size()));
    for (const USBDevice& device : devices) {
        printLine(QStringLiteral("      - ") + device.displayName() + QStringLiteral(" (VID: ")
                  + usbIdHexText(device.vendorID) + QStringLiteral(", PID: ") + usbIdHexText(device.productID) + u')');
    }
    printLine(QStringLiteral("   📋 Active bindings: ") + QString::number(enabled.size()));

    // Has to be a named variable that lasts through the loop. An unnamed temporary would be
    // destroyed on this line, and each rule would then take its own look at the running
    // applications.
    const PassSnapshot snapshot(*this);
    for (const DeviceAppBinding& rule : enabled) {
        // One match is enough: with two identical devices plugged in, removing one leaves the rule
        // connected.
        const bool isConnected = std::any_of(devices.cbegin(), devices.cend(), [&rule](const USBDevice& device) {
            return deviceMatchesBinding(device, rule);
        });
        printLine(QStringLiteral("   🔗 Evaluating: ") + rule.deviceName + QStringLiteral(" → ") + rule.appName);
        printLine(QStringLiteral("      Device VID:PID = ") + usbIdHexText(rule.deviceVendorID) + u':'
                  + usbIdHexText(rule.deviceProductID));
        printLine(QStringLiteral("      Device connected: ") + boolText(isConnected));
        printLine(QStringLiteral("      Launch on connect: ") + boolText(rule.launchOnConnect));
        printLine(QStringLiteral("      Kill on disconnect: ") + boolText(rule.killOnDisconnect));
        evaluateBinding(rule, isConnected);
    }
    // The closing line is followed by an empty one.
    printLine(QStringLiteral("✅ [AppController] Evaluation complete\n"));
}

void AppController::evaluateAllWiFiBindings()
{
    const RuleState<WiFiAppBinding> state = m_wifiStateProvider();
    printLine(QStringLiteral("📶 [AppController] Evaluating all WiFi bindings..."));
    printLine(QStringLiteral("   WiFi monitoring enabled: ") + boolText(state.isMonitoring));
    if (!state.isMonitoring) {
        printLine(QStringLiteral("   ⏸️ WiFi monitoring disabled, skipping evaluation"));
        return;
    }
    QList<WiFiAppBinding> enabled;
    std::copy_if(state.bindings.cbegin(),
                 state.bindings.cend(),
                 std::back_inserter(enabled),
                 [](const WiFiAppBinding& rule) { return rule.isEnabled; });

    // Read live from the interface, never from the last network notification.
    std::optional<QString> ssid;
    // Without an interface ssid stays unset, just as without a network, and every enabled rule
    // counts as disconnected. Rules with killOnDisconnect then quit their running applications.
    if (const WifiInterface* wifi = m_wifiMonitor.interface()) {
        ssid = wifi->ssid();
    }
    // An empty name means no network. Kept as a value, it could be compared with a rule whose own
    // ssid is empty.
    if (ssid && ssid->isEmpty()) {
        ssid.reset();
    }
    printLine(QStringLiteral("   📶 Current SSID: '") + ssid.value_or(QStringLiteral("none")) + u'\'');
    printLine(QStringLiteral("   📋 Active WiFi bindings: ") + QString::number(enabled.size()));

    const PassSnapshot snapshot(*this);
    for (const WiFiAppBinding& rule : enabled) {
        const bool isConnected = ssid && TextComparison::sameText(*ssid, rule.ssid);
        printLine(QStringLiteral("   🔗 Evaluating: '") + rule.ssid + u'\'' + QStringLiteral(" → ") + rule.appName);
        printLine(QStringLiteral("      Network connected: ") + boolText(isConnected));
        printLine(QStringLiteral("      Launch on connect: ") + boolText(rule.launchOnConnect));
        printLine(QStringLiteral("      Kill on disconnect: ") + boolText(rule.killOnDisconnect));
        evaluateWiFiBinding(rule, isConnected);
    }
    printLine(QStringLiteral("✅ [AppController] WiFi evaluation complete\n"));
}

void AppController::evaluateBinding(const DeviceAppBinding& rule, bool isConnected)
{
    // The decision and the rule its lambda refers to both last until evaluateRule returns; what
    // evaluateRule queues for later holds copies and never makeContext.
    evaluateRule(RuleDecision{isConnected,
                              QStringLiteral("Device"),
                              rule.appBundleIdentifier,
                              rule.appPath,
                              rule.appName,
                              rule.launchOnConnect,
                              rule.killOnDisconnect,
                              [&rule] { return makeDeviceRuleContext(rule); },
                              rule.shortcuts,
                              rule.deviceName});
}

void AppController::evaluateWiFiBinding(const WiFiAppBinding& rule, bool isConnected)
{
    evaluateRule(RuleDecision{isConnected,
                              QStringLiteral("Network"),
                              rule.appBundleIdentifier,
                              rule.appPath,
                              rule.appName,
                              rule.launchOnConnect,
                              rule.killOnDisconnect,
                              [&rule] { return makeWiFiRuleContext(rule); },
                              rule.shortcuts,
                              QStringLiteral("WiFi '") + rule.ssid + u'\''});
}

// A connected rule can only launch and a disconnected one can only quit. For example, connected
// with launchOnConnect set and the application not running gives a launch; the next pass, finding
// it running, gives a skip.
void AppController::evaluateRule(const RuleDecision& rule)
{
    const bool namesApp = !rule.appBundleIdentifier.isEmpty();
    bool running = false;
    if (namesApp) {
        // Asks with the same identifier and path that Launcher::terminate uses, so both look for
        // the same application.
        running = !runningApplications().runningApplications(rule.appBundleIdentifier, rule.appPath).isEmpty();
        printLine(QStringLiteral("      App running: ") + boolText(running));
    } else {
        printLine(QStringLiteral("      No app configured (shortcuts only)"));
    }
    printLine(rule.isConnected ? QStringLiteral("      ✅ ") + rule.presenceNoun + QStringLiteral(" CONNECTED")
                               : QStringLiteral("      ❌ ") + rule.presenceNoun + QStringLiteral(" DISCONNECTED"));

    if (namesApp) {
        if (rule.isConnected && rule.launchOnConnect && !running) {
            printLine(QStringLiteral("      🚀 Action: LAUNCH ") + rule.appName);
            launch(rule.makeContext());
        } else if (rule.isConnected && rule.launchOnConnect) {
            printLine(QStringLiteral("      ⏭️ Action: SKIP (already running)"));
        } else if (rule.isConnected) {
            printLine(QStringLiteral("      ⏭️ Action: SKIP (launch on connect disabled)"));
        } else if (rule.killOnDisconnect && running) {
            printLine(QStringLiteral("      💀 Action: TERMINATE ") + rule.appName);
            // Starts with an ordinary quit request; the context's forceQuitAllowed decides in the
            // launcher whether force may follow a refusal.
            terminate(rule.makeContext(), false);
        } else if (rule.killOnDisconnect) {
            printLine(QStringLiteral("      ⏭️ Action: SKIP (already stopped)"));
        } else {
            printLine(QStringLiteral("      ⏭️ Action: SKIP (kill on disconnect disabled)"));
        }
    }

    // Independent of the choice above: shortcuts are queued even if the application was skipped or
    // none is named. One non-empty list is enough, and isConnected carries the direction. The job
    // owns copies of the configuration and the name, since the decision is gone when it runs, but
    // only refers to the shortcuts manager, which must still exist then.
    if (!rule.shortcuts.shortcutsOnConnect.isEmpty() || !rule.shortcuts.shortcutsOnDisconnect.isEmpty()) {
        // Started after the pass; the pass never waits for the shortcuts.
        m_queue.async([&shortcuts = m_shortcuts,
                       configuration = rule.shortcuts,
                       isConnected = rule.isConnected,
                       name = rule.shortcutRuleName] { shortcuts.runRuleShortcuts(configuration, isConnected, name); });
    }
}

// Bypasses evaluateRule, so nothing checks whether the application already runs and no shortcuts
// are queued.
void AppController::launchApp(const DeviceAppBinding& rule)
{
    launch(makeDeviceRuleContext(rule));
}

void AppController::launchApp(const WiFiAppBinding& rule)
{
    launch(makeWiFiRuleContext(rule));
}

// Quits as a pass does: an ordinary request first, with forceQuitAllowed and forceQuitTimeout
// deciding what follows a refusal.
void AppController::terminateApp(const DeviceAppBinding& rule)
{
    terminate(makeDeviceRuleContext(rule), false);
}

void AppController::terminateApp(const WiFiAppBinding& rule)
{
    terminate(makeWiFiRuleContext(rule), false);
}
