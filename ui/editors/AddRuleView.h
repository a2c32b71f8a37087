#pragma once

#include "core/model/USBDevice.h"
#include "ui/editors/AddRuleSheet.h"

#include <QList>

#include <optional>

class DeviceSelectionRow;
class QVBoxLayout;
class RoundedPanel;

// The sheet that makes a new USB rule for one of the attached devices. The device list follows
// the state's connected devices while the sheet is open; the chosen device is a copy and stays
// chosen when it is detached.
class AddRuleView final : public AddRuleSheet
{
    Q_OBJECT

public:
    explicit AddRuleView(const ViewEnvironment& environment, QWidget* parent = nullptr);

    // The texts of the two behaviour switches, which the edit sheet shows too.
    static ToggleText launchToggleText();
    static ToggleText quitToggleText();
    static QWidget* launchToggleLabel(QWidget* parent);
    static QWidget* quitToggleLabel(QWidget* parent);

    std::optional<USBDevice> selectedDevice() const { return m_selectedDevice; }
    // The tap of a device row.
    void selectDevice(const USBDevice& device);

    void saveRule() override;

protected:
    bool hasTrigger() const override { return m_selectedDevice.has_value(); }

private:
    QLayout* makeDeviceSection();
    void showDevices();
    void showSelection();

    std::optional<USBDevice> m_selectedDevice;
    RoundedPanel* m_noDeviceBox;
    QWidget* m_deviceList;
    QVBoxLayout* m_deviceRows;
    QList<DeviceSelectionRow*> m_rows;
};
