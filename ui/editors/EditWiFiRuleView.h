#pragma once

#include "core/model/WiFiAppBinding.h"
#include "ui/editors/StoredRuleSheet.h"

class QLabel;
class SymbolImage;

// The sheet that edits a stored Wi-Fi rule. Its network and application are shown, not changed.
class EditWiFiRuleView final : public StoredRuleSheet<WiFiAppBinding>
{
    Q_OBJECT

public:
    EditWiFiRuleView(const ViewEnvironment& environment, const WiFiAppBinding& binding, QWidget* parent = nullptr);

protected:
    bool isTriggerConnected() const override;
    void showTriggerState(bool connected) override;

private:
    QWidget* makeNetworkSection();

    SymbolImage* m_networkSymbol = nullptr;
    QLabel* m_networkState = nullptr;
};
