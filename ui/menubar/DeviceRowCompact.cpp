/*
 * Lays out one attached device of the panel: a green symbol beside the display name, with the
 * detail line below it. The texts are read from the device once, in the constructor, so a changed
 * device needs a new row, which MenuBarView makes at each redraw.
 */
#include "ui/menubar/DeviceRowCompact.h"

#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DeviceRowCompact::DeviceRowCompact(const USBDevice& device, QWidget* parent) : QWidget(parent), m_device(device)
{
    setObjectName(QStringLiteral("DeviceRowCompact"));

    auto* symbol = new SymbolImage(QStringLiteral("cable.connector.horizontal"), this);
    symbol->setObjectName(QStringLiteral("deviceSymbol"));
    symbol->setFont(textStyleFont(TextStyle::Caption));
    symbol->setColor(NamedColors::green());

    auto* name = new ElidedLabel(device.displayName(), this);
    name->setObjectName(QStringLiteral("deviceName"));
    name->setFont(textStyleFont(TextStyle::Caption));

    auto* detail = new QLabel(detailText(device), this);
    detail->setObjectName(QStringLiteral("deviceDetail"));
    detail->setFont(textStyleFont(TextStyle::Caption2));
    detail->setWordWrap(true);
    // The vendor text may come from the device itself, so it is shown literally even when it looks
    // like markup.
    detail->setTextFormat(Qt::PlainText);
    NamedColors::applyForeground(*detail, NamedColors::secondary(palette()));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(name);
    texts->addWidget(detail);

    auto* layout = new QHBoxLayout(this);
    // Same margins and spacing as in BindingRowCompact, which keeps the panel's two lists aligned.
    layout->setContentsMargins(20, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
}

QString DeviceRowCompact::detailText(const USBDevice& device)
{
    return device.vendorAndIdsText();
}
