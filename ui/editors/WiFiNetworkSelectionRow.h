#pragma once

#include "ui/editors/SelectionCard.h"

class QLabel;
class SymbolImage;

// The current network in the add Wi-Fi rule sheet: its SSID, and whether it is joined now.
class WiFiNetworkSelectionRow final : public SelectionCard
{
    Q_OBJECT

public:
    WiFiNetworkSelectionRow(const QString& ssid, bool isSelected, bool isCurrent, QWidget* parent = nullptr);

    QString ssid() const { return title(); }
    void setSsid(const QString& ssid);
    bool isCurrent() const { return m_isCurrent; }

private:
    bool m_isCurrent;
};
