/*
 * Makes rules for USB devices: the connected devices become selectable rows, and the chosen one
 * supplies the rule's device fields. A change of AppState's device list goes through
 * showDevices(), which updates the rows; a click goes through selectDevice(), which stores the
 * device, marks its row and refreshes the save button. The selection is kept apart from the rows,
 * so removing a row does not clear it.
 */
#include "ui/editors/AddRuleView.h"

#include "core/model/DeviceAppBinding.h"
#include "core/state/AppState.h"
#include "ui/editors/DeviceSelectionRow.h"
#include "ui/editors/SheetLayout.h"
#include "ui/editors/SheetPieces.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/RoundedPanel.h"

#include <QVBoxLayout>

AddRuleView::AddRuleView(const ViewEnvironment& environment, QWidget* parent)
    : AddRuleSheet(environment, {tr("Add New Rule"), launchToggleText(), quitToggleText()}, parent)
{
    setObjectName(QStringLiteral("AddRuleSheet"));
    setScrollAreaName(QStringLiteral("AddRuleScrollView"));
    setTriggerSection(makeDeviceSection());
    // The parameter named environment hides the method, hence this->. The signal reports only
    // later changes, so the first list is shown by hand below, once makeDeviceSection() has
    // created the widgets that showDevices() uses.
    connect(&this->environment().appState, &AppState::connectedDevicesChanged, this, &AddRuleView::showDevices);
    showDevices();
    refreshSaveButton();
}

// Runs while the base class's constructor arguments are built, so it must not depend on this
// object's members.
AddRuleSheet::ToggleText AddRuleView::launchToggleText()
{
    return {tr("Launch when device connects"), tr("Automatically start the app when this USB device is detected")};
}

AddRuleSheet::ToggleText AddRuleView::quitToggleText()
{
    return {tr("Quit when device disconnects"), tr("Automatically close the app when this USB device is removed")};
}

QWidget* AddRuleView::launchToggleLabel(QWidget* parent)
{
    const ToggleText text = launchToggleText();
    return makeToggleLabel(text.title, text.caption, parent);
}

QWidget* AddRuleView::quitToggleLabel(QWidget* parent)
{
    const ToggleText text = quitToggleText();
    return makeToggleLabel(text.title, text.caption, parent);
}

QLayout* AddRuleView::makeDeviceSection()
{
    m_noDeviceBox = SheetLayout::makeNote(QStringLiteral("exclamationmark.triangle"),
                                          NamedColors::orange(),
                                          tr("No USB devices connected. Connect a device first."),
                                          this);
    m_noDeviceBox->setObjectName(QStringLiteral("noDeviceBox"));

    m_deviceList = new QWidget(this);
    m_deviceList->setObjectName(QStringLiteral("deviceList"));
    m_deviceRows = new QVBoxLayout(m_deviceList);
    m_deviceRows->setContentsMargins(0, 0, 0, 0);
    m_deviceRows->setSpacing(8);

    auto* section = SheetLayout::makeSection(
        SheetLayout::makeSectionTitle(tr("Select USB Device"), QStringLiteral("1.circle.fill"), this));
    section->addWidget(m_noDeviceBox, 0, Qt::AlignLeft);
    section->addWidget(m_deviceList);
    return section;
}

// Rows are kept by device id, so a republished list keeps the focus on a row that is still there.
void AddRuleView::showDevices()
{
    const QList<USBDevice> devices = environment().appState.connectedDevices();
    // Starts with the current rows and loses each one that is matched. With rows A, B, C and
    // devices C, A, D, only B is left over and gets deleted, D gets a new row, and the result is
    // C, A, D.
    QList<DeviceSelectionRow*> unused = m_rows;
    QList<DeviceSelectionRow*> rows;
    for (const USBDevice& device : devices) {
        DeviceSelectionRow* row = nullptr;
        for (qsizetype index = 0; index < unused.size(); ++index) {
            if (unused.at(index)->device().id == device.id) {
                // Taking the row out means that a second device with the same id gets a row of its
                // own.
                row = unused.takeAt(index);
                break;
            }
        }
        if (row) {
            row->setDevice(device);
        } else {
            row = new DeviceSelectionRow(device, false, m_deviceList);
            connect(row, &DeviceSelectionRow::clicked, this, [this, row] { selectDevice(row->device()); });
            // A widget added to a list on screen stays hidden until it is shown.
            row->show();
        }
        rows.append(row);
    }
    for (DeviceSelectionRow* gone : unused) {
        delete gone;
    }
    // Removing and adding again puts the layout in the order of the device list. A kept row stays
    // a child of m_deviceList throughout, so it keeps the focus; for a new row the removal does
    // nothing.
    for (DeviceSelectionRow* row : rows) {
        m_deviceRows->removeWidget(row);
        m_deviceRows->addWidget(row);
    }
    m_rows = rows;
    m_noDeviceBox->setVisible(m_rows.isEmpty());
    m_deviceList->setVisible(!m_rows.isEmpty());
    showSelection();
}

void AddRuleView::showSelection()
{
    for (DeviceSelectionRow* row : std::as_const(m_rows)) {
        row->setSelected(m_selectedDevice && *m_selectedDevice == row->device());
    }
}

void AddRuleView::selectDevice(const USBDevice& device)
{
    m_selectedDevice = device;
    showSelection();
    refreshSaveButton();
}

void AddRuleView::saveRule()
{
    // Without a device, or without an application or shortcut, nothing is added and the sheet
    // stays open.
    if (!m_selectedDevice || !hasAppOrShortcuts()) {
        return;
    }
    DeviceAppBinding rule;
    fillNewRule(rule);
    rule.deviceVendorID = m_selectedDevice->vendorID;
    rule.deviceProductID = m_selectedDevice->productID;
    rule.deviceName = m_selectedDevice->displayName();
    environment().appState.addBinding(rule);
    accept();
}
