#pragma once

#include "ui/editors/ViewEnvironment.h"
#include "ui/settings/RuleListView.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QStackedLayout;

// What the USB and Wi-Fi rule tabs share: the header with its "Add Rule" button, the empty state
// with its own button, the rule list, and the add sheet both buttons open. Each tab says what
// its rows are and what deleting and clicking them does.
class RuleTabView : public QWidget
{
    Q_OBJECT

public:
    // The fixed texts and identifiers of a tab.
    struct Texts
    {
        QString title;
        QString subtitle;
        QString addButtonIdentifier;
        QString emptyStateIdentifier;
        QString emptyStateSymbol;
        QString emptyTitle;
        QString emptyTitleIdentifier;
        QString emptyCaption;
        QString firstRuleButtonTitle;
        QString firstRuleButtonIdentifier;
        // Empty: the list has none.
        QString listIdentifier;
        QString listName;
    };

    RuleListView* list() const { return m_list; }
    // True while the add sheet is shown.
    bool isShowingAddRule() const { return !m_addSheet.isNull(); }
    // Opens the add sheet, unless the window shows a sheet already.
    void showAddRule();

protected:
    RuleTabView(const ViewEnvironment& environment, const Texts& texts, QWidget* parent);

    // The title's line, for what stands beside the title.
    QHBoxLayout* titleLine() const { return m_titleLine; }
    // Shows the list, or the empty state when there is no rule.
    void showListOrEmptyState(bool isEmpty);

    // The rows as their kind.
    template<typename Row>
    QList<Row*> rowsAs() const
    {
        QList<Row*> rows;
        for (RuleListRow* row : m_list->rows()) {
            rows.append(static_cast<Row*>(row));
        }
        return rows;
    }

    // Lists the rules, updating the rows of their ids in place and making rows for the others.
    template<typename Row, typename Rule, typename IsConnected>
    void showRules(const QList<Rule>& rules, IsConnected isConnected)
    {
        QList<RuleListRow*> shown;
        for (const Rule& rule : rules) {
            const bool connected = isConnected(rule);
            auto* row = static_cast<Row*>(m_list->row(rule.id, shown));
            if (row) {
                row->setBinding(rule, connected);
            } else {
                row = new Row(rule, connected, m_environment.appState);
            }
            shown.append(row);
        }
        m_list->setRows(shown);
        showListOrEmptyState(rules.isEmpty());
    }

    // Opens the edit sheet of the row's rule (the copy the row holds); `selected` holds that
    // rule while the sheet is shown.
    template<typename Sheet, typename Row, typename Rule>
    void openEditSheet(int position, std::optional<Rule>& selected)
    {
        const QList<Row*> shown = rowsAs<Row>();
        if (position < 0 || position >= shown.size()) {
            return;
        }
        const Rule rule = shown.at(position)->binding();
        QDialog* sheet = openSheet([this, &rule](QWidget* parent) { return new Sheet(m_environment, rule, parent); });
        if (!sheet) {
            return;
        }
        selected = rule;
        connect(sheet, &QObject::destroyed, this, [&selected] { selected.reset(); });
    }

    // Opens a sheet through the shared wrapper; null when the window shows one already.
    QDialog* openSheet(const std::function<QDialog*(QWidget* parent)>& makeSheet);

    virtual QDialog* makeAddSheet(QWidget* parent) = 0;
    virtual void selectBinding(int position) = 0;
    virtual void deleteRules(const QList<int>& positions) = 0;

    ViewEnvironment m_environment;

private:
    QWidget* makeHeader(const Texts& texts);
    QWidget* makeEmptyState(const Texts& texts);

    QHBoxLayout* m_titleLine = nullptr;
    QStackedLayout* m_content = nullptr;
    QWidget* m_emptyState = nullptr;
    RuleListView* m_list = nullptr;
    QPointer<QDialog> m_addSheet;
};
