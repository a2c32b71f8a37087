/*
 * Ties a list row to one USB rule: setBinding stores the rule and shows it, and a flip of the
 * switch goes to AppState.
 */
#include "ui/settings/RuleRow.h"

#include "core/state/AppState.h"

RuleRow::RuleRow(const DeviceAppBinding& binding, bool isDeviceConnected, AppState& appState, QWidget* parent)
    : RuleListRow(QStringLiteral("cable.connector.horizontal"), parent)
    , m_binding(binding)
    , m_isDeviceConnected(isDeviceConnected)
    , m_appState(appState)
{
    setObjectName(QStringLiteral("RuleRow"));
    setBinding(binding, isDeviceConnected);
}

void RuleRow::setBinding(const DeviceAppBinding& binding, bool isDeviceConnected)
{
    m_binding = binding;
    m_isDeviceConnected = isDeviceConnected;
    showRule({binding.appName,
              binding.deviceName,
              binding.isEnabled,
              isDeviceConnected,
              binding.launchOnConnect,
              binding.killOnDisconnect});
}

void RuleRow::setRuleEnabled(bool isEnabled)
{
    // m_binding stays untouched, so until setBinding brings the new state, the row and its switch
    // keep to the old one.
    DeviceAppBinding changed = m_binding;
    changed.isEnabled = isEnabled;
    m_appState.updateBinding(changed);
}
