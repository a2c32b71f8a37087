/*
 * Fills a selection card with a USB device's texts, writing them in one place for both the first
 * record and later ones.
 */
#include "ui/editors/DeviceSelectionRow.h"

#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolImage.h"

#include <QLabel>

namespace {

SymbolImage* makeConnectorSymbol()
{
    auto* symbol = new SymbolImage(QStringLiteral("cable.connector.horizontal"));
    symbol->setObjectName(QStringLiteral("deviceSymbol"));
    symbol->setColor(NamedColors::secondary());
    return symbol;
}

} // namespace

DeviceSelectionRow::DeviceSelectionRow(const USBDevice& device, bool isSelected, QWidget* parent)
    : SelectionCard(makeConnectorSymbol(), parent), m_device(device)
{
    setObjectName(QStringLiteral("DeviceSelectionRow"));
    // The caption must exist before setDevice() runs, because that writes into it. It starts empty
    // and gets its text there, as does the accessible description, which repeats the caption.
    m_caption = addDetail(QString(), NamedColors::secondary(palette()));
    m_caption->setObjectName(QStringLiteral("deviceCaption"));
    setDevice(device);
    setSelected(isSelected);
}

void DeviceSelectionRow::setDevice(const USBDevice& device)
{
    m_device = device;
    setTitle(device.displayName());
    m_caption->setText(device.vendorAndIdsText());
    setAccessibleDescription(m_caption->text());
}
