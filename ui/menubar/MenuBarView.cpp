/*
 * Builds the fixed frame of the tray panel once and refills its two lists from the application
 * state. The constructor lays out the header, lists and buttons, then connects six change signals
 * to redraw, which sets the dot's colour and has each list emptied and filled anew. No row is
 * updated in place, so a row can take its values at construction. The buttons call the services
 * and do not touch the lists themselves.
 */
#include "ui/menubar/MenuBarView.h"

#include "core/engine/AppController.h"
#include "core/engine/BindingEvaluating.h"
#include "core/monitors/USBMonitor.h"
#include "core/state/AppState.h"
#include "platform/Application.h"
#include "ui/menubar/BindingRowCompact.h"
#include "ui/menubar/DeviceRowCompact.h"
#include "ui/toolkit/FilledCircle.h"
#include "ui/toolkit/LocalizedText.h"
#include "ui/toolkit/MakeLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/StandardSpacing.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/SymbolLabel.h"
#include "ui/toolkit/TextStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int panelWidth = 280;
// Matches the left margin of the device and rule rows, so a note lines up with them.
constexpr int noteIndent = 20;

QFrame* makeDivider(QWidget* parent)
{
    auto* divider = new QFrame(parent);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    return divider;
}

// The line under a list when it is empty, or when it holds more than the panel shows.
QLabel* makeNote(const QString& text, const QColor& color, const QString& name, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    note->setObjectName(name);
    note->setTextFormat(Qt::PlainText);
    note->setFont(textStyleFont(TextStyle::Caption));
    note->setContentsMargins(noteIndent, 0, 0, 0);
    NamedColors::applyForeground(*note, color);
    return note;
}

SymbolLabel* makeSectionTitle(const QString& title, const QString& systemImage, const QString& name, QWidget* parent)
{
    auto* label = new SymbolLabel(title, systemImage, parent);
    label->setObjectName(name);
    label->setFont(textStyleFont(TextStyle::Subheadline));
    NamedColors::applyForeground(*label, NamedColors::secondary(parent->palette()));
    return label;
}

QToolButton* makeButton(const QString& title, const QString& systemImage, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFont(textStyleFont(TextStyle::Caption));
    makeLabel(*button, title, systemImage);
    return button;
}

// The layout starts without a parent and gets one when addLayout puts it into another layout, so a
// list made here must be added somewhere.
QVBoxLayout* makeList()
{
    auto* list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    return list;
}

void clear(QVBoxLayout& list)
{
    // takeAt hands the item over and returns null once the list is empty, which ends the loop.
    // Deleting a widget's item does not delete the widget, so both are deleted. A nested layout
    // has no widget to delete here and its rows would stay behind, so the lists must hold widgets
    // only.
    while (QLayoutItem* item = list.takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

MenuBarView::MenuBarView(AppState& appState, Services services, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_services(std::move(services))
    , m_monitoringDot(new FilledCircle(8, NamedColors::green(), this))
    , m_deviceList(makeList())
    , m_ruleList(makeList())
{
    setObjectName(QStringLiteral("MenuBarView"));
    setFixedWidth(panelWidth);

    auto* symbol = new SymbolImage(QStringLiteral("figure.run"), this);
    symbol->setObjectName(QStringLiteral("appSymbol"));
    symbol->setFont(textStyleFont(TextStyle::Title2));
    symbol->setColor(NamedColors::accent(palette()));
    auto* title = new QLabel(tr("Dorvanquist"), this);
    title->setObjectName(QStringLiteral("appTitle"));
    title->setFont(textStyleFont(TextStyle::Headline));
    m_monitoringDot->setObjectName(QStringLiteral("monitoringDot"));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 4);
    header->setSpacing(standardSpacing(*this, Qt::Horizontal));
    header->addWidget(symbol, 0, Qt::AlignVCenter);
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch();
    header->addWidget(m_monitoringDot, 0, Qt::AlignVCenter);

    auto* devices = makeList();
    devices->addWidget(makeSectionTitle(
        tr("Connected Devices"), QStringLiteral("cable.connector"), QStringLiteral("devicesTitle"), this));
    // The list is nested under its title, so that clearing it leaves the title in place.
    devices->addLayout(m_deviceList);

    auto* rules = makeList();
    rules->addWidget(makeSectionTitle(tr("Active Rules"), QStringLiteral("link"), QStringLiteral("rulesTitle"), this));
    rules->addLayout(m_ruleList);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    auto* refreshButton =
        makeButton(tr("Refresh"), QStringLiteral("arrow.clockwise"), QStringLiteral("refreshButton"), this);
    auto* settingsButton = makeButton(tr("Settings"), QStringLiteral("gear"), QStringLiteral("settingsButton"), this);
    auto* quitButton = makeButton(tr("Quit"), QStringLiteral("power"), QStringLiteral("quitButton"), this);
    connect(refreshButton, &QToolButton::clicked, this, &MenuBarView::refresh);
    connect(settingsButton, &QToolButton::clicked, this, &MenuBarView::openSettings);
    connect(quitButton, &QToolButton::clicked, this, &MenuBarView::quit);
    buttons->addWidget(refreshButton);
    buttons->addStretch();
    buttons->addWidget(settingsButton);
    buttons->addWidget(quitButton);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(makeDivider(this));
    layout->addLayout(devices);
    layout->addWidget(makeDivider(this));
    layout->addLayout(rules);
    layout->addWidget(makeDivider(this));
    layout->addLayout(buttons);

    // Every published change redraws, whichever value it was.
    for (const auto changed : {&AppState::connectedDevicesChanged,
                               &AppState::bindingsChanged,
                               &AppState::isMonitoringChanged,
                               &AppState::currentWiFiNetworkChanged,
                               &AppState::wifiBindingsChanged,
                               &AppState::isWiFiMonitoringChanged}) {
        // The braced list compiles only while the six signals have the same type; one with other
        // parameters needs its own connect call.
        connect(&m_appState, changed, this, &MenuBarView::redraw);
    }
    // The signals tell only of later changes, so the first filling has to be done here.
    redraw();
}

void MenuBarView::refresh()
{
    m_services.usbMonitor.scanDevices();
    // engine has to be set, since it is called without a test; openSettings may be empty.
    m_services.engine().evaluateAllBindings();
}

void MenuBarView::openSettings()
{
    if (m_services.openSettings) {
        m_services.openSettings();
    }
}

void MenuBarView::quit()
{
    m_services.application.terminate();
}

void MenuBarView::redraw()
{
    m_monitoringDot->setColor(m_appState.isMonitoring() ? NamedColors::green() : NamedColors::orange());
    fillDevices();
    // The rules are refilled even when only the devices changed, because each rule's check mark
    // depends on the connected devices.
    fillRules();
}

void MenuBarView::fillDevices()
{
    // Emptied before the early return, so the old rows also go when no device is left.
    clear(*m_deviceList);
    const QList<USBDevice> devices = m_appState.connectedDevices();
    if (devices.isEmpty()) {
        m_deviceList->addWidget(makeNote(
            tr("No USB devices detected"), NamedColors::tertiary(palette()), QStringLiteral("noDevicesText"), this));
        return;
    }
    // first needs a count within the list, hence the smaller of the two: 3 devices give 3 rows, 7
    // give 5.
    for (const USBDevice& device : devices.first(std::min<qsizetype>(devices.size(), maximumDeviceRows))) {
        m_deviceList->addWidget(new DeviceRowCompact(device, this));
    }
    // Exactly 5 devices show no such line; 7 show "+2 more...".
    if (devices.size() > maximumDeviceRows) {
        m_deviceList->addWidget(
            makeNote(LocalizedText::withNumber(tr("+%lld more..."), devices.size() - maximumDeviceRows),
                     NamedColors::secondary(palette()),
                     QStringLiteral("devicesOverflowText"),
                     this));
    }
}

void MenuBarView::fillRules()
{
    clear(*m_ruleList);
    QList<DeviceAppBinding> enabled = m_appState.bindings();
    // Disabled rules are dropped from a local copy before anything is counted, so they take no row
    // and are not in the overflow number. With 6 rules of which 4 are enabled, 3 are shown and the
    // line says "+1 more..."; if all are disabled, the panel says the same as with no rules.
    enabled.removeIf([](const DeviceAppBinding& rule) { return !rule.isEnabled; });
    if (enabled.isEmpty()) {
        m_ruleList->addWidget(
            makeNote(tr("No rules configured"), NamedColors::tertiary(palette()), QStringLiteral("noRulesText"), this));
        return;
    }
    const QList<USBDevice> devices = m_appState.connectedDevices();
    for (const DeviceAppBinding& rule : enabled.first(std::min<qsizetype>(enabled.size(), maximumRuleRows))) {
        // Looks through all connected devices, not only the 5 listed above, so a rule whose device
        // is the seventh still gets its check mark. With no devices any_of is false and each row
        // shows the empty circle.
        const bool isConnected = std::any_of(devices.cbegin(), devices.cend(), [&rule](const USBDevice& device) {
            return AppController::deviceMatchesBinding(device, rule);
        });
        m_ruleList->addWidget(new BindingRowCompact(rule, isConnected, this));
    }
    if (enabled.size() > maximumRuleRows) {
        m_ruleList->addWidget(makeNote(LocalizedText::withNumber(tr("+%lld more..."), enabled.size() - maximumRuleRows),
                                       NamedColors::secondary(palette()),
                                       QStringLiteral("rulesOverflowText"),
                                       this));
    }
}
