/*
 * Shows the connected devices as rows, or a hint with a scan button when there are none. A refresh
 * only asks the USB monitor to scan; the rows change when the app state signals a new device list,
 * which showDevices then reads. That method reuses the rows of devices still present and keeps
 * m_rows in the order shown. The refreshing state runs apart from the scan: it ends on a timer,
 * not when results arrive.
 */
#include "ui/settings/DevicesView.h"

#include "core/monitors/USBMonitor.h"
#include "core/state/AppState.h"
#include "platform/MainQueue.h"
#include "ui/settings/DeviceRow.h"
#include "ui/toolkit/MakeLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/StandardSpacing.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/TextStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr auto refreshingTime = 500ms;

QLabel* makeText(const QString& text, const QFont& font, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

QFont weighted(TextStyle style, QFont::Weight weight)
{
    QFont font = textStyleFont(style);
    font.setWeight(weight);
    return font;
}

} // namespace

DevicesView::DevicesView(const ViewEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_refreshButton(new QPushButton(this))
    , m_emptyState(new QWidget(this))
    , m_list(new QScrollArea(this))
    , m_rowLayout(new QVBoxLayout)
{
    // Header: the title over its caption, and Refresh.
    auto* title = makeText(
        tr("Connected USB Devices"), weighted(TextStyle::Title2, QFont::DemiBold), QStringLiteral("title"), this);
    auto* caption = makeText(tr("Devices currently connected to your Mac"),
                             textStyleFont(TextStyle::Caption),
                             QStringLiteral("caption"),
                             this);
    NamedColors::applyForeground(*caption, NamedColors::secondary(palette()));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(standardSpacing(*this, Qt::Vertical));
    titles->addWidget(title);
    titles->addWidget(caption);
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));
    m_refreshButton->setAutoDefault(false);
    makeLabel(*m_refreshButton, tr("Refresh"), QStringLiteral("arrow.clockwise"));
    connect(m_refreshButton, &QPushButton::clicked, this, &DevicesView::refresh);
    auto* header = new QHBoxLayout;
    const int padding = style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this);
    header->setContentsMargins(padding, padding + 8, padding, padding);
    header->setSpacing(standardSpacing(*this, Qt::Horizontal));
    header->addLayout(titles);
    header->addStretch();
    header->addWidget(m_refreshButton, 0, Qt::AlignVCenter);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    // The empty state.
    m_emptyState->setObjectName(QStringLiteral("DevicesEmptyState"));
    auto* symbol = new SymbolImage(QStringLiteral("cable.connector"), m_emptyState);
    symbol->setObjectName(QStringLiteral("emptySymbol"));
    QFont symbolFont = font();
    symbolFont.setPixelSize(48);
    symbol->setFont(symbolFont);
    symbol->setColor(NamedColors::secondary(palette()));
    auto* noDevices = makeText(tr("No USB Devices Detected"),
                               weighted(TextStyle::Title3, QFont::Medium),
                               QStringLiteral("NoDevicesText"),
                               m_emptyState);
    auto* hint = makeText(tr("Connect a USB device to see it here.\nInternal devices and USB hubs are filtered out."),
                          textStyleFont(TextStyle::Caption),
                          QStringLiteral("emptyHint"),
                          m_emptyState);
    hint->setAlignment(Qt::AlignHCenter);
    NamedColors::applyForeground(*hint, NamedColors::secondary(palette()));
    auto* scanButton = new QPushButton(m_emptyState);
    scanButton->setObjectName(QStringLiteral("ScanDevicesButton"));
    scanButton->setAutoDefault(false);
    makeLabel(*scanButton, tr("Scan for Devices"), QStringLiteral("arrow.clockwise"));
    connect(scanButton, &QPushButton::clicked, this, &DevicesView::refresh);
    auto* empty = new QVBoxLayout(m_emptyState);
    empty->setSpacing(16);
    empty->addStretch();
    empty->addWidget(symbol, 0, Qt::AlignHCenter);
    empty->addWidget(noDevices, 0, Qt::AlignHCenter);
    empty->addWidget(hint, 0, Qt::AlignHCenter);
    empty->addWidget(scanButton, 0, Qt::AlignHCenter);
    empty->addStretch();

    // The device list, inset, its rows in alternating colours.
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("deviceRows"));
    // The layout was made without a parent; from here on the rows widget owns it, and widgets put
    // into it become children of that widget.
    rows->setLayout(m_rowLayout);
    m_rowLayout->setContentsMargins(8, 8, 8, 8);
    m_rowLayout->setSpacing(0);
    m_rowLayout->setAlignment(Qt::AlignTop);
    m_list->setObjectName(QStringLiteral("deviceList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the rows widget. Its layout is set beforehand because Qt
    // expects that before setWidget.
    m_list->setWidget(rows);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(divider);
    // Both areas take the remaining height with the same stretch; showDevices keeps just one of
    // them visible, so that one fills the space.
    layout->addWidget(m_emptyState, 1);
    layout->addWidget(m_list, 1);

    connect(&m_environment.appState, &AppState::connectedDevicesChanged, this, &DevicesView::showDevices);
    // The signal reports later changes only, so the list the state already holds is shown here.
    showDevices();
}

void DevicesView::refresh()
{
    m_isRefreshing = true;
    // Only the header's button is disabled; the empty state's scan button stays usable, so a
    // second refresh can start meanwhile. With starts at 0 and 300 ms the refreshing state ends at
    // about 500 ms, and the second job at about 800 ms just sets the same values again.
    m_refreshButton->setEnabled(false);
    m_environment.usbMonitor.scanDevices();
    // Every refresh ends a refreshing state of its own; the first to come ends it.
    QPointer<DevicesView> view(this);
    // The job can run after the view is gone; the pointer is then null and nothing happens.
    m_environment.mainQueue.asyncAfter(refreshingTime, [view] {
        if (view) {
            view->endRefresh();
        }
    });
}

void DevicesView::endRefresh()
{
    m_isRefreshing = false;
    m_refreshButton->setEnabled(true);
}

void DevicesView::showDevices()
{
    const QList<USBDevice> devices = m_environment.appState.connectedDevices();
    // A device keeps its row across lists, found by its id, so the list does not jump.
    QList<DeviceRow*> unused = m_rows;
    QList<DeviceRow*> rows;
    for (const USBDevice& device : devices) {
        // A matched row leaves the unused list at once, so a second device with the same id gets a
        // row of its own instead of sharing one.
        const auto kept = std::find_if(
            unused.begin(), unused.end(), [&device](const DeviceRow* row) { return row->device().id == device.id; });
        DeviceRow* row = nullptr;
        if (kept != unused.end()) {
            row = *kept;
            unused.erase(kept);
            row->setDevice(device);
        } else {
            row = new DeviceRow(device, m_list->widget());
        }
        rows.append(row);
    }
    // What is left belongs to devices no longer in the list. Deleting these rows also takes them
    // out of the layout, so the positions below count only current rows.
    qDeleteAll(unused);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        DeviceRow* row = rows.at(i);
        // Rows before i are already in place, so taking this one out and inserting it at i yields
        // the list's order. With A, B, C shown and C, A arriving, B is deleted above, C moves to 0
        // and A ends at 1. For a new row the removal does nothing.
        m_rowLayout->removeWidget(row);
        m_rowLayout->insertWidget(int(i), row);
        // Without auto fill the background role would not be painted. The colours are set again
        // for every row because a kept row may have moved between even and odd positions.
        row->setAutoFillBackground(true);
        row->setBackgroundRole(i % 2 == 0 ? QPalette::Base : QPalette::AlternateBase);
    }
    m_rows = rows;
    m_emptyState->setVisible(devices.isEmpty());
    m_list->setVisible(!devices.isEmpty());
}
