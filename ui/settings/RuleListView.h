#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QUuid>

class QVBoxLayout;
class RuleListRow;

// The list of a rule tab: its rows in stored order on alternating backgrounds, one of them
// selected. A click on a row, the Delete key (or Backspace) and the context menu's "Delete" are
// told as positions; the tab acts on them. Rows are kept by their rule's id, so a republished
// list updates them in place and the scroll position, the selection and the focus survive.
class RuleListView final : public QScrollArea
{
    Q_OBJECT

public:
    explicit RuleListView(QWidget* parent = nullptr);

    // The row of the rule with this id not already in `taken`, or none.
    RuleListRow* row(const QUuid& id, const QList<RuleListRow*>& taken = {}) const;
    // Lists these rows in this order, taking new ones in and deleting the ones left out.
    void setRows(const QList<RuleListRow*>& rows);
    const QList<RuleListRow*>& rows() const { return m_rows; }

    // The selected row's position, or -1.
    int selectedPosition() const;
    void selectPosition(int position);

Q_SIGNALS:
    void rowClicked(int position);
    void deleteRequested(const QList<int>& positions);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void adopt(RuleListRow* row);
    void select(RuleListRow* row);
    void showContextMenu(RuleListRow* row, const QPoint& globalPosition);

    QWidget* m_content;
    QVBoxLayout* m_layout;
    QList<RuleListRow*> m_rows;
    QPointer<RuleListRow> m_selected;
};
