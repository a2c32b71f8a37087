/*
 * Lists the Wi-Fi rules from the application state and marks those whose network is joined.
 * Changes to the rules or to the current network both lead to refresh(), which reads the state
 * afresh and updates the badge and the rows. Deletions go the other way: they write a shortened
 * list to the state and then save it.
 */
#include "ui/settings/WiFiRulesView.h"

#include "core/model/TextComparison.h"
#include "core/state/AppState.h"
#include "core/storage/BindingPersisting.h"
#include "ui/editors/AddWiFiRuleView.h"
#include "ui/editors/EditWiFiRuleView.h"
#include "ui/settings/RuleListView.h"
#include "ui/settings/RulePositions.h"
#include "ui/settings/RulesView.h"
#include "ui/settings/WiFiRuleRow.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/RoundedPanel.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/TextStyle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The values are matched to the fields of Texts by position alone, so their order must follow that
// struct. Building them in a function makes tr() run when a view is created.
RuleTabView::Texts wifiTexts()
{
    return {
        WiFiRulesView::tr("WiFi → App Rules"),
        WiFiRulesView::tr("Configure which applications start and stop based on WiFi network"),
        QStringLiteral("AddWiFiRuleButton"),
        QStringLiteral("WiFiRulesEmptyState"),
        QStringLiteral("wifi"),
        WiFiRulesView::tr("No WiFi Rules Configured"),
        QStringLiteral("NoWiFiRulesConfiguredText"),
        WiFiRulesView::tr("Add a rule to automatically start or stop\napplications based on your WiFi network."),
        WiFiRulesView::tr("Add Your First WiFi Rule"),
        QStringLiteral("AddFirstWiFiRuleButton"),
        QString(),
        WiFiRulesView::tr("WiFi rules"),
    };
}

} // namespace

WiFiRulesView::WiFiRulesView(const ViewEnvironment& environment, QWidget* parent)
    : RuleTabView(environment, wifiTexts(), parent)
{
    // The badge must exist before the first refresh(), which uses both the badge and its label
    // without a null check.
    m_networkBadge = makeNetworkBadge();
    titleLine()->insertWidget(1, m_networkBadge, 0, Qt::AlignVCenter);
    connect(&m_environment.appState, &AppState::wifiBindingsChanged, this, &WiFiRulesView::refresh);
    connect(&m_environment.appState, &AppState::currentWiFiNetworkChanged, this, &WiFiRulesView::refresh);
    // The signals report later changes only, so the first fill is done by hand.
    refresh();
}

// Also sets m_networkName, the label inside the returned badge.
RoundedPanel* WiFiRulesView::makeNetworkBadge()
{
    QColor background = NamedColors::green();
    background.setAlphaF(0.1);
    auto* badge = new RoundedPanel(6, background, this);
    badge->setObjectName(QStringLiteral("currentNetworkBadge"));
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    badge->setFont(textStyleFont(TextStyle::Caption));
    auto* symbol = new SymbolImage(QStringLiteral("wifi"), badge);
    symbol->setColor(NamedColors::green());
    m_networkName = new QLabel(badge);
    m_networkName->setObjectName(QStringLiteral("currentNetworkName"));
    // A network name is arbitrary text, so it must not be interpreted as markup.
    m_networkName->setTextFormat(Qt::PlainText);
    NamedColors::applyForeground(*m_networkName, NamedColors::secondary(palette()));
    auto* layout = new QHBoxLayout(badge);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addWidget(m_networkName, 0, Qt::AlignVCenter);
    return badge;
}

// With no current network the answer is false for every rule.
bool WiFiRulesView::isNetworkConnected(const WiFiAppBinding& rule, const std::optional<WiFiNetwork>& current)
{
    return current && TextComparison::sameText(current->ssid, rule.ssid);
}

QDialog* WiFiRulesView::makeAddSheet(QWidget* parent)
{
    return new AddWiFiRuleView(m_environment, parent);
}

void WiFiRulesView::selectBinding(int position)
{
    openEditSheet<EditWiFiRuleView, WiFiRuleRow>(position, m_selectedBinding);
}

void WiFiRulesView::deleteRules(const QList<int>& positions)
{
    AppState& state = m_environment.appState;
    // The positions index the state's current list, so that list must not change between the
    // choice of rows and this call.
    state.setWifiBindings(RulePositions::without(state.wifiBindings(), positions));
    // Saving comes second because it reads the list back from the state, which must already lack
    // the deleted rules.
    state.persistence().saveWiFiBindings(state.wifiBindings());
}

void WiFiRulesView::refresh()
{
    const AppState& state = m_environment.appState;
    const std::optional<WiFiNetwork> current = state.currentWiFiNetwork();
    m_networkBadge->setVisible(current.has_value());
    m_networkName->setText(current ? current->ssid : QString());

    // The lambda refers to the local variable current, so it must not be kept beyond this call.
    showRules<WiFiRuleRow>(state.wifiBindings(),
                           [&current](const WiFiAppBinding& rule) { return isNetworkConnected(rule, current); });
}
