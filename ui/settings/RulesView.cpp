/*
 * Fills the shared rule tab with the USB rules held by AppState and writes deletions back to it.
 * Changes of the rules or of the connected devices both lead to refresh, which lists the state's
 * rules anew, so the rows follow the state's order. The static addSheet is also what RuleTabView
 * opens its sheets with, allowing one visible sheet per window.
 */
#include "ui/settings/RulesView.h"

#include "core/engine/AppController.h"
#include "core/state/AppState.h"
#include "core/storage/BindingPersisting.h"
#include "ui/editors/AddRuleView.h"
#include "ui/editors/EditRuleView.h"
#include "ui/settings/RuleListView.h"
#include "ui/settings/RulePositions.h"
#include "ui/settings/RuleRow.h"
#include "ui/toolkit/MakeLabel.h"

#include <QDialog>
#include <QPushButton>

#include <algorithm>

namespace {

// Marks the sheets this wrapper opened, so a window opens one at a time.
constexpr char sheetProperty[] = "dorvanquistRuleSheet";

// The values fill Texts by position. Since its members are all strings, a swapped pair would still
// compile, so the order must match the struct.
RuleTabView::Texts usbTexts()
{
    return {
        RulesView::tr("Device → App Rules"),
        RulesView::tr("Configure which applications start and stop based on USB devices"),
        QStringLiteral("AddRuleButton"),
        QStringLiteral("RulesEmptyState"),
        QStringLiteral("link.badge.plus"),
        RulesView::tr("No Rules Configured"),
        QStringLiteral("NoRulesConfiguredText"),
        RulesView::tr("Add a rule to automatically start or stop\napplications based on connected USB devices."),
        RulesView::tr("Add Your First Rule"),
        QStringLiteral("AddFirstRuleButton"),
        QStringLiteral("RulesList"),
        RulesView::tr("USB rules"),
    };
}

} // namespace

RulesView::RulesView(const ViewEnvironment& environment, QWidget* parent) : RuleTabView(environment, usbTexts(), parent)
{
    connect(&m_environment.appState, &AppState::bindingsChanged, this, &RulesView::refresh);
    connect(&m_environment.appState, &AppState::connectedDevicesChanged, this, &RulesView::refresh);
    // The signals tell only of later changes; this shows what the state holds already.
    refresh();
}

QDialog* RulesView::addSheet(QWidget& host, const SheetConstructor& makeSheet)
{
    QWidget* window = host.window();
    // Sheets are found as direct children of the window, so makeSheet must use the parent it is
    // given. A closed sheet still awaiting deletion is not visible and does not block a new one.
    const QList<QDialog*> sheets = window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
    const bool oneIsOpen = std::any_of(sheets.cbegin(), sheets.cend(), [](const QDialog* sheet) {
        return sheet->property(sheetProperty).toBool() && sheet->isVisible();
    });
    if (oneIsOpen) {
        return nullptr;
    }
    QDialog* sheet = makeSheet(window);
    sheet->setProperty(sheetProperty, true);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // open returns at once, and the sheet deletes itself on closing, so callers must not keep the
    // plain pointer beyond that.
    sheet->open();
    return sheet;
}

QPushButton* RulesView::makeAddRuleButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setDefault(true);
    makeLabel(*button, tr("Add Rule"), QStringLiteral("plus"));
    return button;
}

QDialog* RulesView::makeAddSheet(QWidget* parent)
{
    return new AddRuleView(m_environment, parent);
}

// A position out of range or a sheet already open leaves m_selectedBinding as it was.
void RulesView::selectBinding(int position)
{
    openEditSheet<EditRuleView, RuleRow>(position, m_selectedBinding);
}

void RulesView::deleteRules(const QList<int>& positions)
{
    AppState& state = m_environment.appState;
    // Row positions fit the state's list because refresh lists rules in that order. Removing 0 and
    // 2 from A, B, C, D leaves B, D.
    state.setBindings(RulePositions::without(state.bindings(), positions));
    // Read back from the state, so what is saved is what the state now holds.
    state.persistence().saveBindings(state.bindings());
}

void RulesView::refresh()
{
    const QList<USBDevice> devices = m_environment.appState.connectedDevices();
    // Capturing the local list by reference is sound because showRules calls the lambda only
    // before it returns. One matching device is enough for a rule to count as connected.
    showRules<RuleRow>(m_environment.appState.bindings(), [&devices](const DeviceAppBinding& rule) {
        return std::any_of(devices.cbegin(), devices.cend(), [&rule](const USBDevice& device) {
            return AppController::deviceMatchesBinding(device, rule);
        });
    });
}
