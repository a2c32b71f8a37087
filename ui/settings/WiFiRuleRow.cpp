/*
 * Feeds one Wi-Fi rule into the shared list row and sends switch changes back to the application
 * state. Construction and later updates both go through setBinding, so the stored copy and the
 * displayed values change together.
 */
#include "ui/settings/WiFiRuleRow.h"

#include "core/state/AppState.h"

WiFiRuleRow::WiFiRuleRow(const WiFiAppBinding& binding, bool isNetworkConnected, AppState& appState, QWidget* parent)
    : RuleListRow(QStringLiteral("wifi"), parent)
    , m_binding(binding)
    , m_isNetworkConnected(isNetworkConnected)
    , m_appState(appState)
{
    setObjectName(QStringLiteral("WiFiRuleRow"));
    setBinding(binding, isNetworkConnected);
}

void WiFiRuleRow::setBinding(const WiFiAppBinding& binding, bool isNetworkConnected)
{
    m_binding = binding;
    m_isNetworkConnected = isNetworkConnected;
    showRule({binding.appName,
              binding.ssid,
              binding.isEnabled,
              isNetworkConnected,
              binding.launchOnConnect,
              binding.killOnDisconnect});
}

void WiFiRuleRow::setRuleEnabled(bool isEnabled)
{
    // The member copy stays as it is here, so isRuleEnabled() keeps its old answer until
    // setBinding runs.
    WiFiAppBinding changed = m_binding;
    changed.isEnabled = isEnabled;
    m_appState.updateWiFiBinding(changed);
}
