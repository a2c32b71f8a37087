/*
 * Shows one device as a symbol with two texts beside it and two at the far end. The constructor
 * builds and styles the widgets with empty labels, then hands over to setDevice, which fills them;
 * later updates take the same path. The symbol follows from the vendor text, not from the device's
 * name.
 */
#include "ui/settings/DeviceRow.h"

#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/TextStyle.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

QLabel* makeText(const QString& name, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Device texts are shown letter for letter; with Qt's default automatic format, a name that
    // looks like markup would be drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    NamedColors::applyForeground(*label, color);
    return label;
}

} // namespace

DeviceRow::DeviceRow(const USBDevice& device, QWidget* parent)
    : QWidget(parent), m_device(device), m_symbol(new SymbolImage(iconName(device), this))
{
    setObjectName(QStringLiteral("DeviceRow"));
    const QColor text = palette().color(QPalette::WindowText);
    QFont nameFont = font();
    nameFont.setWeight(QFont::Medium);
    // The ids use the system's fixed-width font, and the next line gives it the point size of the
    // ordinary caption so that both texts match in size.
    QFont idFont = textStyleFont(TextStyle::Caption, QFontDatabase::systemFont(QFontDatabase::FixedFont));
    idFont.setPointSizeF(textStyleFont(TextStyle::Caption).pointSizeF());
    m_name = makeText(QStringLiteral("deviceName"), nameFont, text, this);
    m_vendor = makeText(
        QStringLiteral("vendorText"), textStyleFont(TextStyle::Caption), NamedColors::secondary(palette()), this);
    m_ids = makeText(QStringLiteral("idText"), idFont, NamedColors::secondary(palette()), this);
    m_serial = makeText(
        QStringLiteral("serialText"), textStyleFont(TextStyle::Caption2), NamedColors::tertiary(palette()), this);
    m_ids->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_serial->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_symbol->setObjectName(QStringLiteral("deviceSymbol"));
    m_symbol->setFont(textStyleFont(TextStyle::Title2));
    m_symbol->setColor(NamedColors::accent(palette()));
    auto* symbolFrame = new QWidget(this);
    symbolFrame->setFixedWidth(32);
    m_symbol->setParent(symbolFrame);
    auto* symbolLayout = new QHBoxLayout(symbolFrame);
    symbolLayout->setContentsMargins(0, 0, 0, 0);
    symbolLayout->addWidget(m_symbol, 0, Qt::AlignCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(m_name);
    names->addWidget(m_vendor);
    auto* ids = new QVBoxLayout;
    ids->setSpacing(2);
    ids->addWidget(m_ids, 0, Qt::AlignRight);
    ids->addWidget(m_serial, 0, Qt::AlignRight);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(16);
    layout->addWidget(symbolFrame);
    layout->addLayout(names, 1);
    layout->addLayout(ids);
    setDevice(device);
}

void DeviceRow::setDevice(const USBDevice& device)
{
    m_device = device;
    // The symbol widget is replaced only when the new record leads to another symbol. In the
    // constructor the names already agree, so this block is skipped there.
    if (m_symbol->systemImage() != iconName(device)) {
        auto* symbol = new SymbolImage(iconName(device), m_symbol->parentWidget());
        symbol->setObjectName(m_symbol->objectName());
        symbol->setFont(m_symbol->font());
        symbol->setColor(m_symbol->color());
        // replaceWidget hands back the layout item that held the old symbol and leaves both the
        // item and the old widget to the caller, so each is deleted here.
        delete m_symbol->parentWidget()->layout()->replaceWidget(m_symbol, symbol);
        delete m_symbol;
        m_symbol = symbol;
    }
    m_name->setText(device.displayName());
    m_vendor->setText(vendorText(device));
    m_ids->setText(idText(device));
    // A missing serial number and an empty one count the same: the label is cleared and hidden.
    const bool hasSerial = device.serialNumber && !device.serialNumber->isEmpty();
    m_serial->setText(hasSerial ? QStringLiteral("SN: ") + *device.serialNumber : QString());
    m_serial->setVisible(hasSerial);
}

QString DeviceRow::vendorText(const USBDevice& device)
{
    return USBDevice::knownVendors().value(device.vendorID, device.vendorName);
}

QString DeviceRow::iconName(const USBDevice& device)
{
    // Keys must be in lower case, since they are sought inside the lowered vendor text. "Logitech
    // Inc." becomes "logitech inc.", misses the first key, contains the second and gives
    // computermouse; a text with none of the keys gets the cable symbol below.
    static const std::array<std::pair<const char16_t*, const char16_t*>, 4> symbols{{
        {u"elgato", u"keyboard"},
        {u"logitech", u"computermouse"},
        {u"yubico", u"key.fill"},
        {u"apple", u"apple.logo"},
    }};
    const QString vendor = vendorText(device).toLower();
    for (const auto& [key, symbol] : symbols) {
        if (vendor.contains(QStringView(key))) {
            return QString::fromUtf16(symbol);
        }
    }
    return QStringLiteral("cable.connector.horizontal");
}

QString DeviceRow::idText(const USBDevice& device)
{
    return usbIdHexText(device.vendorID) + u':' + usbIdHexText(device.productID);
}
