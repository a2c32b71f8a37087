#pragma once

#include "ui/editors/AddRuleSheet.h"

class QLineEdit;
class RoundedPanel;
class WiFiNetworkSelectionRow;

// The sheet that makes a new Wi-Fi rule. It offers the network joined now, which fills the SSID
// field when the sheet appears and when its row is clicked; any other network is typed in.
class AddWiFiRuleView final : public AddRuleSheet
{
    Q_OBJECT

public:
    explicit AddWiFiRuleView(const ViewEnvironment& environment, QWidget* parent = nullptr);

    // The texts of the two behaviour switches, which the edit sheet shows too.
    static ToggleText launchToggleText();
    static ToggleText quitToggleText();
    static QWidget* launchToggleLabel(QWidget* parent);
    static QWidget* quitToggleLabel(QWidget* parent);

    // The SSID a rule is saved with: the field's text without the tabs and space separators at
    // either end. Line breaks are kept.
    static QString trimmedSsid(const QString& input);

    QString ssidInput() const;
    // The click on the current network's row: the field takes its SSID.
    void selectCurrentNetwork(const QString& ssid);

    void saveRule() override;

protected:
    bool hasTrigger() const override;
    void onAppear() override;

private:
    QLayout* makeNetworkSection();
    void showCurrentNetwork();

    QWidget* m_currentNetwork;
    WiFiNetworkSelectionRow* m_currentRow;
    RoundedPanel* m_notConnectedBox;
    QLineEdit* m_ssidField;
};
