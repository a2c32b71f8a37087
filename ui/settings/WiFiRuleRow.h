#pragma once

#include "core/model/WiFiAppBinding.h"
#include "ui/settings/RuleListRow.h"

class AppState;

// One Wi-Fi rule in the Wi-Fi rules tab. The switch writes a changed copy of the rule through the
// state; the row shows the change once the state republishes its rules.
class WiFiRuleRow final : public RuleListRow
{
    Q_OBJECT

public:
    WiFiRuleRow(const WiFiAppBinding& binding, bool isNetworkConnected, AppState& appState, QWidget* parent = nullptr);

    const WiFiAppBinding& binding() const { return m_binding; }
    bool isNetworkConnected() const { return m_isNetworkConnected; }
    // Shows the rule as the state now holds it.
    void setBinding(const WiFiAppBinding& binding, bool isNetworkConnected);

    QUuid ruleId() const override { return m_binding.id; }
    bool isRuleEnabled() const { return m_binding.isEnabled; }
    void setRuleEnabled(bool isEnabled);

protected:
    void switchFlipped(bool isOn) override { setRuleEnabled(isOn); }

private:
    WiFiAppBinding m_binding;
    bool m_isNetworkConnected;
    AppState& m_appState;
};
