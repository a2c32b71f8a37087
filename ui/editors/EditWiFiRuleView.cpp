/*
 * Supplies the Wi-Fi specific parts of the stored rule sheet: its texts, a card with the rule's
 * network, and the test whether that network is joined. Unlike the name, which is fixed when the
 * card is built, the symbol's colour and the line below the name follow the connection through
 * showTriggerState().
 */
#include "ui/editors/EditWiFiRuleView.h"

#include "core/model/TextComparison.h"
#include "core/state/AppState.h"
#include "ui/editors/SheetText.h"
#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/RoundedPanel.h"
#include "ui/toolkit/SymbolImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

EditWiFiRuleView::EditWiFiRuleView(const ViewEnvironment& environment, const WiFiAppBinding& binding, QWidget* parent)
    : StoredRuleSheet(
        environment,
        binding,
        TriggerTexts{
            tr("Edit WiFi Rule"),
            QStringLiteral("wifi"),
            tr("Network"),
            tr("Connected"),
            tr("Not Connected"),
            tr("Launch when connecting to network"),
            tr("Automatically start the app when you connect to this WiFi network"),
            tr("Quit when leaving network"),
            tr("Automatically close the app when you disconnect from this WiFi network"),
            tr("This will permanently remove the rule linking '%1' to %2.").arg(binding.ssid, binding.appName),
        },
        parent)
{
    // The argument is evaluated before build() starts, so the symbol and state label that
    // showTriggerState() dereferences exist by the time build() runs.
    build(makeNetworkSection());
}

QWidget* EditWiFiRuleView::makeNetworkSection()
{
    auto* section = new QWidget(this);
    auto* stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(SheetText::heading(tr("WiFi Network"), section));
    QColor tint = NamedColors::secondary(palette());
    tint.setAlphaF(tint.alphaF() * 0.1);
    auto* card = new RoundedPanel(8, tint, section);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    // The symbol gets no colour here, and the state label below starts empty; showTriggerState()
    // gives both their look. They are kept as members for that reason, while the other widgets of
    // the card are left to their parents.
    m_networkSymbol = new SymbolImage(QStringLiteral("wifi"), card);
    row->addWidget(m_networkSymbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(SheetText::line(m_binding.ssid, TextStyle::Body, card, QFont::Medium));
    m_networkState = SheetText::make(QString(), TextStyle::Caption, card);
    texts->addWidget(m_networkState);
    row->addLayout(texts);
    row->addStretch();
    stack->addWidget(card);
    return section;
}

bool EditWiFiRuleView::isTriggerConnected() const
{
    // The network the state holds, compared as the rule engine does: letter case counts.
    const std::optional<WiFiNetwork> network = environment().appState.currentWiFiNetwork();
    // With no network joined the optional is empty and the result is false, without its SSID being
    // read. The stored SSID is compared as it stands, with no trimming here.
    return network && TextComparison::sameText(network->ssid, m_binding.ssid);
}

void EditWiFiRuleView::showTriggerState(bool connected)
{
    // One colour serves both the symbol and the text, so the two cannot show different states. The
    // green is fixed, while the secondary colour is taken from the sheet's palette at the time of
    // the call.
    const QColor color = connected ? NamedColors::green() : NamedColors::secondary(palette());
    m_networkSymbol->setColor(color);
    m_networkState->setText(connected ? tr("Currently connected") : tr("Not connected to this network"));
    NamedColors::applyForeground(*m_networkState, color);
}
