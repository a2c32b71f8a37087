/*
 * Reads and writes USB device records and makes the texts that describe them. Names come from the
 * device's own fields or from two built-in tables, one keyed by vendor id and one by the text of
 * both ids. The id formatting is shared by the visible texts and the product lookup, so a change
 * to it affects both.
 */
#include "core/model/USBDevice.h"

#include <limits>

using JsonCoding::toStdString;

namespace {

const QString unknownName = QStringLiteral("Unknown");

} // namespace

// Pads to at least four digits and adds the prefix last, so its x stays lower-case: 0xFD9 gives
// 0x0FD9. Longer ids are not cut, and a negative one shows as its 64-bit unsigned pattern.
QString usbIdHexText(qint64 id)
{
    return QStringLiteral("0x") + QString::number(static_cast<quint64>(id), 16).toUpper().rightJustified(4, u'0');
}

const QHash<qint64, QString>& USBDevice::knownVendors()
{
    static const QHash<qint64, QString> vendors{
        {0x0FD9, QStringLiteral("Elgato")},
        {0x046D, QStringLiteral("Logitech")},
        {0x1050, QStringLiteral("Yubico")},
        {0x05AC, QStringLiteral("Apple")},
        {0x8087, QStringLiteral("Intel")},
        {0x2109, QStringLiteral("VIA Labs")},
        {0x1A40, QStringLiteral("Terminus Technology")},
        {0x0B05, QStringLiteral("ASUS")},
        {0x1532, QStringLiteral("Razer")},
        {0x054C, QStringLiteral("Sony")},
        {0x045E, QStringLiteral("Microsoft")},
        {0x2516, QStringLiteral("Cooler Master")},
        {0x320F, QStringLiteral("Valve (Steam Deck)")},
        {0x28DE, QStringLiteral("Valve")},
    };
    return vendors;
}

// Keys are lower-case, four digits on each side of the colon and without 0x, exactly as
// knownProductName builds them; an entry in another form would never be found.
const QHash<QString, QString>& USBDevice::knownProducts()
{
    static const QHash<QString, QString> products{
        {QStringLiteral("0fd9:0060"), QStringLiteral("Stream Deck")},
        {QStringLiteral("0fd9:0063"), QStringLiteral("Stream Deck Mini")},
        {QStringLiteral("0fd9:006c"), QStringLiteral("Stream Deck XL")},
        {QStringLiteral("0fd9:006d"), QStringLiteral("Stream Deck MK.2")},
        {QStringLiteral("0fd9:0080"), QStringLiteral("Stream Deck +")},
        {QStringLiteral("0fd9:0084"), QStringLiteral("Stream Deck Pedal")},
        {QStringLiteral("0fd9:008f"), QStringLiteral("Stream Deck Neo")},
        {QStringLiteral("0fd9:009a"), QStringLiteral("Stream Deck Mini V2")},
        {QStringLiteral("046d:c52b"), QStringLiteral("Unifying Receiver")},
        {QStringLiteral("046d:0ab5"), QStringLiteral("G Pro Headset")},
        {QStringLiteral("1050:0407"), QStringLiteral("YubiKey")},
    };
    return products;
}

// Takes the first usable name: product, then vendor, then the ids. An empty product name with
// vendor Logitech gives "Logitech Device"; with neither name, ids 0x046D and 0xC52B give "USB
// Device (0x046D:0xC52B)". The built-in tables are not consulted.
QString USBDevice::displayName() const
{
    if (!productName.isEmpty() && productName != unknownName) {
        return productName;
    }
    if (!vendorName.isEmpty() && vendorName != unknownName) {
        return vendorName + QStringLiteral(" Device");
    }
    return QStringLiteral("USB Device (") + usbIdHexText(vendorID) + u':' + usbIdHexText(productID) + u')';
}

QString USBDevice::knownProductName() const
{
    // For ids 0x0FD9 and 0x0060 the key is 0fd9:0060, which finds Stream Deck. A pair not in the
    // table falls back to the device's own product name.
    const QString key = usbIdHexText(vendorID).toLower().remove(QStringLiteral("0x")) + u':'
        + usbIdHexText(productID).toLower().remove(QStringLiteral("0x"));
    return knownProducts().value(key, productName);
}

// Here the table's vendor name wins over the device's own, which is used only for an unlisted
// vendor.
QString USBDevice::vendorAndIdsText() const
{
    return knownVendors().value(vendorID, vendorName) + QStringLiteral(" \u2022 ") + usbIdHexText(vendorID) + u':'
        + usbIdHexText(productID);
}

std::optional<USBDevice> USBDevice::fromJson(const JsonCoding::Json& value)
{
    JsonCoding::ObjectReader reader(value);
    USBDevice device;
    device.id = reader.requiredString("id");
    device.vendorID = reader.requiredInt64("vendorID");
    device.productID = reader.requiredInt64("productID");
    device.vendorName = reader.requiredString("vendorName");
    device.productName = reader.requiredString("productName");
    device.serialNumber = reader.optionalStringValue("serialNumber");
    // The range check makes the narrowing cast lossless. The 0 stands in only after a failed read,
    // and then the device is discarded below.
    device.locationID =
        static_cast<quint32>(reader.requiredInteger("locationID", 0, std::numeric_limits<quint32>::max()).value_or(0));
    if (!reader.ok()) {
        return std::nullopt;
    }
    return device;
}

JsonCoding::OrderedJson USBDevice::toJson() const
{
    JsonCoding::OrderedJson object = JsonCoding::OrderedJson::object();
    object["id"] = toStdString(id);
    object["vendorID"] = vendorID;
    object["productID"] = productID;
    object["vendorName"] = toStdString(vendorName);
    object["productName"] = toStdString(productName);
    // An absent serial number is left out rather than written as null; reading gives no value in
    // either case.
    if (serialNumber) {
        object["serialNumber"] = toStdString(*serialNumber);
    }
    object["locationID"] = locationID;
    return object;
}

// Devices that differ only in serial number or location hash alike, so telling them apart is left
// to equality.
size_t qHash(const USBDevice& device, size_t seed) noexcept
{
    return qHashMulti(seed, device.vendorID, device.productID);
}
