#pragma once

#include "core/model/DeviceAppBinding.h"
#include "ui/editors/RuleEditSheet.h"

class QLabel;
class SymbolImage;

// The sheet that edits a stored USB rule. Its device and application are shown, not changed.
class EditRuleView final : public RuleEditSheet
{
    Q_OBJECT

public:
    EditRuleView(const ViewEnvironment& environment, const DeviceAppBinding& binding, QWidget* parent = nullptr);

    // The rule as stored when the sheet opened; the sheet never changes it.
    const DeviceAppBinding& binding() const { return m_binding; }

protected:
    bool isTriggerConnected() const override;
    void showTriggerState(bool connected) override;
    void saveEditedRule(const Behavior& edited) override;
    void deleteStoredRule() override;
    std::function<void()> launchTask() const override;
    std::function<void()> quitTask() const override;

private:
    QWidget* makeDeviceSection();

    DeviceAppBinding m_binding;
};
