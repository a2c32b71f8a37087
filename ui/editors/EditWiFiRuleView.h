#pragma once

#include "core/model/WiFiAppBinding.h"
#include "ui/editors/RuleEditSheet.h"

class QLabel;
class SymbolImage;

// The sheet that edits a stored Wi-Fi rule. Its network and application are shown, not changed.
class EditWiFiRuleView final : public RuleEditSheet
{
    Q_OBJECT

public:
    EditWiFiRuleView(const ViewEnvironment& environment, const WiFiAppBinding& binding, QWidget* parent = nullptr);

    // The rule as stored when the sheet opened; the sheet never changes it.
    const WiFiAppBinding& binding() const { return m_binding; }

protected:
    bool isTriggerConnected() const override;
    void showTriggerState(bool connected) override;
    void saveEditedRule(const Behavior& edited) override;
    void deleteStoredRule() override;
    std::function<void()> launchTask() const override;
    std::function<void()> quitTask() const override;

private:
    QWidget* makeNetworkSection();

    WiFiAppBinding m_binding;
    SymbolImage* m_networkSymbol = nullptr;
    QLabel* m_networkState = nullptr;
};
