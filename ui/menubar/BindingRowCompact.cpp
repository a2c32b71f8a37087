/*
 * Lays out one rule of the panel from values fixed at construction: a symbol on the left, and the
 * application's name above the device's on the right. Nothing in the row changes later;
 * MenuBarView throws its rows away and makes new ones when the state changes.
 */
#include "ui/menubar/BindingRowCompact.h"

#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BindingRowCompact::BindingRowCompact(const DeviceAppBinding& binding, bool isDeviceConnected, QWidget* parent)
    : QWidget(parent), m_binding(binding), m_isDeviceConnected(isDeviceConnected)
{
    setObjectName(QStringLiteral("BindingRowCompact"));

    auto* symbol =
        new SymbolImage(isDeviceConnected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), this);
    symbol->setObjectName(QStringLiteral("connectionSymbol"));
    symbol->setFont(textStyleFont(TextStyle::Caption));
    symbol->setColor(isDeviceConnected ? NamedColors::green() : NamedColors::secondary(palette()));

    auto* appName = new ElidedLabel(binding.appName, this);
    appName->setObjectName(QStringLiteral("appName"));
    appName->setFont(textStyleFont(TextStyle::Caption));

    auto* deviceName = new QLabel(binding.deviceName, this);
    deviceName->setObjectName(QStringLiteral("deviceName"));
    deviceName->setFont(textStyleFont(TextStyle::Caption2));
    deviceName->setWordWrap(true);
    // Keeps a name that holds markup from being rendered as rich text.
    deviceName->setTextFormat(Qt::PlainText);
    NamedColors::applyForeground(*deviceName, NamedColors::secondary(palette()));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(appName);
    texts->addWidget(deviceName);

    auto* layout = new QHBoxLayout(this);
    // The 20 on the left equals noteIndent in MenuBarView.cpp, so rows and notes start at the same
    // indent; change them together.
    layout->setContentsMargins(20, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
}
