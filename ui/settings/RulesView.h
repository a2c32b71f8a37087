#pragma once

#include "core/model/DeviceAppBinding.h"
#include "ui/settings/RuleRow.h"
#include "ui/settings/RuleTabView.h"

#include <functional>
#include <optional>

class QPushButton;

// The USB rules tab: every USB rule in stored order with its state, its switch and its delete
// action; the add sheet from the header or the empty state, a rule's edit sheet from its row.
class RulesView final : public RuleTabView
{
    Q_OBJECT

public:
    using SheetConstructor = std::function<QDialog*(QWidget* parent)>;

    explicit RulesView(const ViewEnvironment& environment, QWidget* parent = nullptr);

    // Builds a sheet on the host's window and opens it window-modal; it is deleted when it
    // closes. A window shows one sheet at a time: while one is open this opens nothing and
    // returns null.
    static QDialog* addSheet(QWidget& host, const SheetConstructor& makeSheet);
    // The header's "Add Rule" button, without its action.
    static QPushButton* makeAddRuleButton(QWidget* parent);

    // While present, the edit sheet of this rule is shown.
    const std::optional<DeviceAppBinding>& selectedBinding() const { return m_selectedBinding; }
    QList<RuleRow*> rows() const { return rowsAs<RuleRow>(); }

protected:
    QDialog* makeAddSheet(QWidget* parent) override;
    void selectBinding(int position) override;
    void deleteRules(const QList<int>& positions) override;

private:
    void refresh();

    std::optional<DeviceAppBinding> m_selectedBinding;
};
