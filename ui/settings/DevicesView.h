#pragma once

#include "ui/editors/ViewEnvironment.h"

#include <QList>
#include <QWidget>

class DeviceRow;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The Devices tab: the attached USB devices as the state holds them, and a re-scan. A re-scan
// evaluates no rule; its list arrives through the state.
class DevicesView final : public QWidget
{
    Q_OBJECT

public:
    explicit DevicesView(const ViewEnvironment& environment, QWidget* parent = nullptr);

    // From a re-scan until half a second after it; the header's Refresh is disabled meanwhile.
    bool isRefreshing() const { return m_isRefreshing; }

    // Re-scans the devices and shows the refreshing state; what both buttons do.
    void refresh();
    void endRefresh();

private:
    void showDevices();

    ViewEnvironment m_environment;
    bool m_isRefreshing = false;
    QPushButton* m_refreshButton;
    QWidget* m_emptyState;
    QScrollArea* m_list;
    QVBoxLayout* m_rowLayout;
    QList<DeviceRow*> m_rows;
};
