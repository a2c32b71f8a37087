/*
 * Fills a selection card for one network, with a symbol and a title, and a green caption when the
 * network is the joined one.
 */
#include "ui/editors/WiFiNetworkSelectionRow.h"

#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolImage.h"

#include <QLabel>

namespace {

SymbolImage* makeWiFiSymbol(bool isCurrent)
{
    auto* symbol = new SymbolImage(QStringLiteral("wifi"));
    symbol->setObjectName(QStringLiteral("networkSymbol"));
    symbol->setColor(isCurrent ? NamedColors::green() : NamedColors::secondary());
    return symbol;
}

} // namespace

WiFiNetworkSelectionRow::WiFiNetworkSelectionRow(const QString& ssid, bool isSelected, bool isCurrent, QWidget* parent)
    : SelectionCard(makeWiFiSymbol(isCurrent), parent), m_isCurrent(isCurrent)
{
    setObjectName(QStringLiteral("WiFiNetworkSelectionRow"));
    // The symbol's colour and this caption are settled at construction and setSsid changes
    // neither, so another connection state needs a new row.
    if (isCurrent) {
        QLabel* current = addDetail(tr("Currently connected"), NamedColors::green());
        current->setObjectName(QStringLiteral("currentNetworkCaption"));
        setAccessibleDescription(current->text());
    }
    setSsid(ssid);
    setSelected(isSelected);
}

void WiFiNetworkSelectionRow::setSsid(const QString& ssid)
{
    setTitle(ssid);
}
