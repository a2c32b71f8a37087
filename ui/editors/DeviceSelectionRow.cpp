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
    m_caption = addDetail(QString(), NamedColors::secondary(palette()));
    m_caption->setObjectName(QStringLiteral("deviceCaption"));
    setDevice(device);
    setSelected(isSelected);
}

void DeviceSelectionRow::setDevice(const USBDevice& device)
{
    m_device = device;
    setTitle(device.displayName());
    m_caption->setText(captionText(device));
    setAccessibleDescription(m_caption->text());
}

QString DeviceSelectionRow::captionText(const USBDevice& device)
{
    const QString vendor = USBDevice::knownVendors().value(device.vendorID, device.vendorName);
    return vendor + QStringLiteral(" \u2022 ") + usbIdHexText(device.vendorID) + u':' + usbIdHexText(device.productID);
}
