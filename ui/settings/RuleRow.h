#pragma once

#include "core/model/DeviceAppBinding.h"
#include "ui/settings/RuleListRow.h"

class AppState;

// One USB rule in the USB rules tab. The switch writes a changed copy of the rule through the
// state; the row shows the change once the state republishes its rules.
class RuleRow final : public RuleListRow
{
    Q_OBJECT

public:
    RuleRow(const DeviceAppBinding& binding, bool isDeviceConnected, AppState& appState, QWidget* parent = nullptr);

    const DeviceAppBinding& binding() const { return m_binding; }
    bool isDeviceConnected() const { return m_isDeviceConnected; }
    // Shows the rule as the state now holds it.
    void setBinding(const DeviceAppBinding& binding, bool isDeviceConnected);

    QUuid ruleId() const override { return m_binding.id; }
    bool isRuleEnabled() const { return m_binding.isEnabled; }
    void setRuleEnabled(bool isEnabled);

protected:
    void switchFlipped(bool isOn) override { setRuleEnabled(isOn); }

private:
    DeviceAppBinding m_binding;
    bool m_isDeviceConnected;
    AppState& m_appState;
};
