/*
 * Describes the rule list to accessibility tools: rows become selectable list items that can be
 * pressed or asked for their menu, and a widget carrying the list property becomes the list. Once
 * install has registered the factory, Qt calls it for objects that need an interface and looks
 * elsewhere when it returns null.
 */
#include "ui/settings/RuleListAccessibility.h"

#include "ui/settings/RuleListRow.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>

namespace {

class AccessibleRuleRow final : public QAccessibleWidget
{
public:
    explicit AccessibleRuleRow(RuleListRow* row) : QAccessibleWidget(row, QAccessible::ListItem) { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = row()->isSelected();
        return state;
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << pressAction() << showMenuAction();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction()) {
            Q_EMIT row()->clicked();
        } else if (actionName == showMenuAction()) {
            const QPoint centre = row()->rect().center();
            // sendEvent delivers at once and takes no ownership, so the event can live on the
            // stack.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, row()->mapToGlobal(centre));
            QCoreApplication::sendEvent(row(), &event);
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }

private:
    // The cast holds because the constructor accepts nothing but a RuleListRow.
    RuleListRow* row() const { return static_cast<RuleListRow*>(widget()); }
};

QAccessibleInterface* ruleListInterface(const QString&, QObject* object)
{
    if (auto* row = qobject_cast<RuleListRow*>(object)) {
        return new AccessibleRuleRow(row);
    }
    if (object && object->isWidgetType() && object->property(RuleListAccessibility::listProperty).toBool()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::List);
    }
    return nullptr;
}

} // namespace

void RuleListAccessibility::install()
{
    // A local static is initialised once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(ruleListInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
