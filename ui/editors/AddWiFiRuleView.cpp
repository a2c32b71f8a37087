/*
 * Builds the Wi-Fi part of the add sheet and turns its input into a stored rule. The text field is
 * the one place the SSID lives: opening the sheet and clicking the current network's row both just
 * write the field, and its textChanged handler then updates the row's mark and the save button. A
 * change of the joined network arrives through the app state's signal and redraws the row, but
 * leaves the entered text alone. Saving reads the field again, trims it and hands a new rule to
 * the state.
 */
#include "ui/editors/AddWiFiRuleView.h"

#include "core/model/BlankTrimming.h"
#include "core/model/WiFiAppBinding.h"
#include "core/state/AppState.h"
#include "ui/editors/SheetLayout.h"
#include "ui/editors/SheetPieces.h"
#include "ui/editors/SheetText.h"
#include "ui/editors/WiFiNetworkSelectionRow.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/RoundedPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AddWiFiRuleView::AddWiFiRuleView(const ViewEnvironment& environment, QWidget* parent)
    : AddRuleSheet(environment, {tr("Add WiFi Rule"), launchToggleText(), quitToggleText()}, parent)
{
    setObjectName(QStringLiteral("AddWiFiRuleSheet"));
    // This has to come first in the body: it creates the widgets that showCurrentNetwork() and
    // hasTrigger() dereference, and their pointers have no value before it.
    setTriggerSection(makeNetworkSection());
    connect(&this->environment().appState,
            &AppState::currentWiFiNetworkChanged,
            this,
            &AddWiFiRuleView::showCurrentNetwork);
    showCurrentNetwork();
    refreshSaveButton();
}

AddRuleSheet::ToggleText AddWiFiRuleView::launchToggleText()
{
    return {tr("Launch when connecting to network"),
            tr("Automatically start the app when you connect to this WiFi network")};
}

AddRuleSheet::ToggleText AddWiFiRuleView::quitToggleText()
{
    return {tr("Quit when leaving network"),
            tr("Automatically close the app when you disconnect from this WiFi network")};
}

QWidget* AddWiFiRuleView::launchToggleLabel(QWidget* parent)
{
    const ToggleText text = launchToggleText();
    return makeToggleLabel(text.title, text.caption, parent);
}

QWidget* AddWiFiRuleView::quitToggleLabel(QWidget* parent)
{
    const ToggleText text = quitToggleText();
    return makeToggleLabel(text.title, text.caption, parent);
}

// Both hasTrigger() and saveRule() go through here, so the test for a usable SSID and the SSID
// that is stored cannot drift apart.
QString AddWiFiRuleView::trimmedSsid(const QString& input)
{
    return BlankTrimming::trimmed(input);
}

QLayout* AddWiFiRuleView::makeNetworkSection()
{
    m_currentNetwork = new QWidget(this);
    m_currentNetwork->setObjectName(QStringLiteral("currentNetwork"));
    auto* current = new QVBoxLayout(m_currentNetwork);
    current->setContentsMargins(0, 0, 0, 0);
    current->setSpacing(8);
    current->addWidget(
        SheetText::make(tr("Current Network"), TextStyle::Caption, m_currentNetwork, QFont::Normal, true));
    m_currentRow = new WiFiNetworkSelectionRow(QString(), false, true, m_currentNetwork);
    current->addWidget(m_currentRow);
    // The SSID is read from the row at the time of the click, because showCurrentNetwork() gives
    // the same row a new SSID when the joined network changes.
    connect(
        m_currentRow, &WiFiNetworkSelectionRow::clicked, this, [this] { selectCurrentNetwork(m_currentRow->ssid()); });

    m_notConnectedBox =
        SheetLayout::makeNote(QStringLiteral("wifi.slash"), NamedColors::orange(), tr("Not connected to WiFi"), this);
    m_notConnectedBox->setObjectName(QStringLiteral("notConnectedBox"));

    m_ssidField = new QLineEdit(this);
    m_ssidField->setObjectName(QStringLiteral("SSIDTextField"));
    m_ssidField->setPlaceholderText(tr("Network name (SSID)"));
    m_ssidField->setAccessibleName(tr("Network name (SSID)"));
    // textChanged fires for setText() as well as for typing, so the writers of the field need no
    // refresh calls of their own. Setting the text it already holds emits nothing.
    connect(m_ssidField, &QLineEdit::textChanged, this, [this] {
        showCurrentNetwork();
        refreshSaveButton();
    });
    auto* manual = new QVBoxLayout;
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(4);
    manual->addWidget(SheetText::make(tr("Or enter SSID manually:"), TextStyle::Caption, this, QFont::Normal, true));
    manual->addWidget(m_ssidField);

    auto* section = SheetLayout::makeSection(
        SheetLayout::makeSectionTitle(tr("WiFi Network (SSID)"), QStringLiteral("1.circle.fill"), this));
    section->addWidget(m_currentNetwork);
    section->addWidget(m_notConnectedBox, 0, Qt::AlignLeft);
    section->addLayout(manual);
    return section;
}

void AddWiFiRuleView::showCurrentNetwork()
{
    const std::optional<WiFiNetwork> network = environment().appState.currentWiFiNetwork();
    m_currentNetwork->setVisible(network.has_value());
    m_notConnectedBox->setVisible(!network.has_value());
    // Without a network the row is hidden and keeps its old SSID; the next network overwrites it
    // before it can be seen again.
    if (network) {
        m_currentRow->setSsid(network->ssid);
        // The raw text, compared exactly: "Home " does not pick "Home".
        m_currentRow->setSelected(m_ssidField->text() == network->ssid);
    }
}

QString AddWiFiRuleView::ssidInput() const
{
    return m_ssidField->text();
}

void AddWiFiRuleView::selectCurrentNetwork(const QString& ssid)
{
    m_ssidField->setText(ssid);
}

bool AddWiFiRuleView::hasTrigger() const
{
    // A field holding only spaces trims to empty and so counts as no trigger.
    return !trimmedSsid(m_ssidField->text()).isEmpty();
}

// Replaces whatever the field holds with the joined network's SSID. When no network is joined the
// field is left as it is.
void AddWiFiRuleView::onAppear()
{
    if (const std::optional<WiFiNetwork> network = environment().appState.currentWiFiNetwork()) {
        m_ssidField->setText(network->ssid);
    }
}

void AddWiFiRuleView::saveRule()
{
    const QString ssid = trimmedSsid(m_ssidField->text());
    // saveRule() is public and can be called whatever the state of the save button, so it checks
    // both conditions itself. Failing either one leaves the sheet open and stores nothing.
    if (ssid.isEmpty() || !hasAppOrShortcuts()) {
        return;
    }
    WiFiAppBinding rule;
    fillNewRule(rule);
    // The trimmed text is stored, not the raw one: " Home " is saved as "Home".
    rule.ssid = ssid;
    environment().appState.addWiFiBinding(rule);
    accept();
}
