#pragma once

#include "ui/editors/ViewEnvironment.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QStackedLayout;
class RuleListView;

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
