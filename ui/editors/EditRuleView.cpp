/*
 * Supplies the USB specific parts of the stored rule sheet: its texts, a card with the rule's
 * device, and the test whether that device is attached. The card is filled from the stored binding
 * and not from the attached devices, so it reads the same when the device is absent.
 */
#include "ui/editors/EditRuleView.h"

#include "core/engine/AppController.h"
#include "core/model/USBDevice.h"
#include "core/state/AppState.h"
#include "ui/editors/SheetText.h"
#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/RoundedPanel.h"
#include "ui/toolkit/SymbolImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// Both names go into one arg() call, which replaces the markers in a single pass: a device name
// that contains "%2" is shown as it is and does not swallow the application's name.
EditRuleView::EditRuleView(const ViewEnvironment& environment, const DeviceAppBinding& binding, QWidget* parent)
    : StoredRuleSheet(
        environment,
        binding,
        TriggerTexts{
            tr("Edit Rule"),
            QStringLiteral("cable.connector.horizontal"),
            tr("Device"),
            tr("Connected"),
            tr("Disconnected"),
            tr("Launch when device connects"),
            tr("Automatically start the app when this USB device is detected"),
            tr("Quit when device disconnects"),
            tr("Automatically close the app when this USB device is removed"),
            tr("This will permanently remove the rule linking %1 to %2.").arg(binding.deviceName, binding.appName),
        },
        parent)
{
    // Called from the body because the section reads m_binding, which the base class has set up by
    // then.
    build(makeDeviceSection());
}

QWidget* EditRuleView::makeDeviceSection()
{
    auto* section = new QWidget(this);
    auto* stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(SheetText::heading(tr("USB Device"), section));
    QColor tint = NamedColors::secondary(palette());
    // Takes a tenth of the alpha the secondary colour already has, which keeps the card a faint
    // tint behind its texts.
    tint.setAlphaF(tint.alphaF() * 0.1);
    auto* card = new RoundedPanel(8, tint, section);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    auto* symbol = new SymbolImage(QStringLiteral("cable.connector.horizontal"), card);
    symbol->setColor(NamedColors::secondary(palette()));
    row->addWidget(symbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(SheetText::line(m_binding.deviceName, TextStyle::Body, card, QFont::Medium));
    texts->addWidget(
        SheetText::make(tr("Vendor: %1 • Product: %2")
                            .arg(usbIdHexText(m_binding.deviceVendorID), usbIdHexText(m_binding.deviceProductID)),
                        TextStyle::Caption,
                        card,
                        QFont::Normal,
                        true));
    row->addLayout(texts);
    row->addStretch();
    stack->addWidget(card);
    return section;
}

bool EditRuleView::isTriggerConnected() const
{
    const QList<USBDevice> devices = environment().appState.connectedDevices();
    // Uses the controller's own matching function, so the sheet and the controller agree on what
    // counts as the rule's device. One match among several attached devices is enough, and an
    // empty list gives false.
    return std::any_of(devices.cbegin(), devices.cend(), [this](const USBDevice& device) {
        return AppController::deviceMatchesBinding(device, m_binding);
    });
}

// The card holds only stored values, so there is nothing in it to redraw when the device comes or
// goes.
void EditRuleView::showTriggerState(bool) { }
