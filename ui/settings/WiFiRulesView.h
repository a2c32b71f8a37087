#pragma once

#include "core/model/WiFiAppBinding.h"
#include "core/model/WiFiNetwork.h"
#include "ui/settings/RuleTabView.h"
#include "ui/settings/WiFiRuleRow.h"

#include <optional>

class QLabel;
class RoundedPanel;

// The Wi-Fi rules tab: the twin of the USB rules tab for Wi-Fi rules, with the network joined
// now in a badge beside the title.
class WiFiRulesView final : public RuleTabView
{
    Q_OBJECT

public:
    explicit WiFiRulesView(const ViewEnvironment& environment, QWidget* parent = nullptr);

    // Whether the rule's network is the one joined now, by the exact SSID.
    static bool isNetworkConnected(const WiFiAppBinding& rule, const std::optional<WiFiNetwork>& current);

    // While present, the edit sheet of this rule is shown.
    const std::optional<WiFiAppBinding>& selectedBinding() const { return m_selectedBinding; }
    QList<WiFiRuleRow*> rows() const { return rowsAs<WiFiRuleRow>(); }

protected:
    QDialog* makeAddSheet(QWidget* parent) override;
    void selectBinding(int position) override;
    void deleteRules(const QList<int>& positions) override;

private:
    RoundedPanel* makeNetworkBadge();
    void refresh();

    RoundedPanel* m_networkBadge = nullptr;
    QLabel* m_networkName = nullptr;
    std::optional<WiFiAppBinding> m_selectedBinding;
};
