/*
 * Holds the rules, the monitoring switches and the latest devices and network, and links the
 * monitors, the storage, the rule engine and the views. Posts from the monitors replace the
 * devices or the network, and a network post also has the Wi-Fi rules evaluated. Adding or
 * updating a rule sets the list, saves it and evaluates, in that order. The setters alone neither
 * save nor evaluate, so code that changes a list through them has to see to that itself.
 */
#include "core/state/AppState.h"

#include "core/engine/BindingEvaluating.h"
#include "core/storage/BindingPersisting.h"
#include "core/support/NotificationNames.h"

#include <algorithm>

AppState::AppState(BindingPersisting& persistence,
                   NotificationCenter& center,
                   BindingEvaluating* bindingEvaluator,
                   EvaluatorProvider sharedEvaluator)
    : m_persistence(persistence)
    , m_bindingEvaluator(bindingEvaluator)
    , m_sharedEvaluator(std::move(sharedEvaluator))
    , m_isMonitoring(persistence.monitoringEnabled())
    , m_isWiFiMonitoring(persistence.wifiMonitoringEnabled())
{
    // Assigned directly and not through the setters, so loading emits no signals.
    m_bindings = m_persistence.loadBindings();
    m_wifiBindings = m_persistence.loadWiFiBindings();
    // The state is the observers' context, so a post delivered after it is gone does nothing.
    center.addObserver(
        NotificationNames::usbDevicesChanged, [this](const Notification& n) { applyUSBDevicesChanged(n); }, this);
    center.addObserver(
        NotificationNames::wifiNetworkChanged, [this](const Notification& n) { applyWiFiNetworkChanged(n); }, this);
}

// The provider is called anew for each evaluation. Without a given evaluator it must be set, since
// calling an empty std::function throws std::bad_function_call.
BindingEvaluating& AppState::evaluator() const
{
    return m_bindingEvaluator ? *m_bindingEvaluator : m_sharedEvaluator();
}

void AppState::applyUSBDevicesChanged(const Notification& notification)
{
    if (!notification.userInfo) {
        return;
    }
    const QVariant devices = notification.userInfo->value(QStringLiteral("devices"));
    // A post whose value is not exactly this list type is ignored and the old devices stay. No
    // evaluation follows here, as USBMonitor queues its own after an attach or detach.
    if (devices.metaType() != QMetaType::fromType<QList<USBDevice>>()) {
        return;
    }
    setConnectedDevices(devices.value<QList<USBDevice>>());
}

void AppState::applyWiFiNetworkChanged(const Notification& notification)
{
    std::optional<WiFiNetwork> network;
    if (notification.userInfo) {
        const QVariant value = notification.userInfo->value(QStringLiteral("network"));
        if (value.metaType() == QMetaType::fromType<WiFiNetwork>()) {
            network = value.value<WiFiNetwork>();
        }
    }
    // Unlike with devices, a missing value or one of another type clears the network, which is how
    // leaving one arrives. It is set before the evaluation, so an evaluator that reads this state
    // finds the new network.
    setCurrentWiFiNetwork(network);
    evaluator().evaluateAllWiFiBindings();
}

void AppState::setConnectedDevices(const QList<USBDevice>& devices)
{
    // As in the other setters, the signal goes out even when the value is the same as before.
    m_connectedDevices = devices;
    Q_EMIT connectedDevicesChanged();
}

void AppState::setBindings(const QList<DeviceAppBinding>& bindings)
{
    m_bindings = bindings;
    Q_EMIT bindingsChanged();
}

void AppState::setIsMonitoring(bool value)
{
    m_isMonitoring = value;
    Q_EMIT isMonitoringChanged();
}

void AppState::setCurrentWiFiNetwork(const std::optional<WiFiNetwork>& network)
{
    m_currentWiFiNetwork = network;
    Q_EMIT currentWiFiNetworkChanged();
}

void AppState::setWifiBindings(const QList<WiFiAppBinding>& bindings)
{
    m_wifiBindings = bindings;
    Q_EMIT wifiBindingsChanged();
}

void AppState::setIsWiFiMonitoring(bool value)
{
    m_isWiFiMonitoring = value;
    Q_EMIT isWiFiMonitoringChanged();
}

void AppState::addBinding(const DeviceAppBinding& rule)
{
    // Edited as a copy so that the change passes through the setter and emits its signal. The save
    // then takes the whole list, not just the new rule.
    QList<DeviceAppBinding> changed = m_bindings;
    changed.append(rule);
    setBindings(changed);
    m_persistence.saveBindings(m_bindings);
    evaluator().evaluateAllBindings();
}

void AppState::addWiFiBinding(const WiFiAppBinding& rule)
{
    QList<WiFiAppBinding> changed = m_wifiBindings;
    changed.append(rule);
    setWifiBindings(changed);
    m_persistence.saveWiFiBindings(m_wifiBindings);
    evaluator().evaluateAllWiFiBindings();
}

namespace {

// Replaces the first rule with the rule's id; false when the list has none.
template<typename Rule>
bool replaceById(QList<Rule>& rules, const Rule& rule)
{
    const auto found =
        std::find_if(rules.begin(), rules.end(), [&rule](const Rule& stored) { return stored.id == rule.id; });
    if (found == rules.end()) {
        return false;
    }
    *found = rule;
    return true;
}

} // namespace

void AppState::updateBinding(const DeviceAppBinding& rule)
{
    QList<DeviceAppBinding> changed = m_bindings;
    // An unknown id ends here, with no signal, no save and no evaluation.
    if (!replaceById(changed, rule)) {
        return;
    }
    setBindings(changed);
    m_persistence.saveBindings(m_bindings);
    evaluator().evaluateAllBindings();
}

void AppState::updateWiFiBinding(const WiFiAppBinding& rule)
{
    QList<WiFiAppBinding> changed = m_wifiBindings;
    if (!replaceById(changed, rule)) {
        return;
    }
    setWifiBindings(changed);
    m_persistence.saveWiFiBindings(m_wifiBindings);
    evaluator().evaluateAllWiFiBindings();
}

void AppState::seedUITestRule()
{
    // Seeds only an empty list, so loaded rules are not replaced.
    if (!m_bindings.isEmpty()) {
        return;
    }
    DeviceAppBinding rule;
    rule.id = QUuid::createUuid();
    rule.deviceVendorID = 0x1234;
    rule.deviceProductID = 0x5678;
    rule.deviceName = QStringLiteral("Test USB Device");
    rule.appBundleIdentifier = QStringLiteral("com.apple.TextEdit");
    rule.appName = QStringLiteral("TextEdit");
    rule.appPath = QStringLiteral("/Applications/TextEdit.app");
    rule.isEnabled = true;
    rule.killOnDisconnect = true;
    rule.launchOnConnect = true;
    rule.forceQuitAllowed = false;
    rule.forceQuitTimeout = 1.0;
    // Set in memory only, without a save or an evaluation. A later addBinding saves the whole
    // list, this rule included if it is still there.
    setBindings({rule});
}
