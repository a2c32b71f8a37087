/*
 * Keeps rule rows in a scrolling column and tracks the selected one. A caller looks up reusable
 * rows with row, then passes the full wanted order to setRows, which adopts new rows, moves kept
 * ones and drops the rest. Clicks, focus, arrow keys and the context menu all select through
 * select, which keeps the rows' flags in step with m_selected. Opening and deleting leave as
 * signals carrying positions in m_rows; the rows change only with the next setRows.
 */
#include "ui/settings/RuleListView.h"

#include "ui/settings/RuleListAccessibility.h"
#include "ui/settings/RuleListRow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int insetMargin = 8;
}

RuleListView::RuleListView(QWidget* parent) : QScrollArea(parent), m_content(new QWidget), m_layout(nullptr)
{
    RuleListAccessibility::install();
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    m_content->setObjectName(QStringLiteral("ruleListContent"));
    m_content->setProperty(RuleListAccessibility::listProperty, true);
    m_content->setBackgroundRole(QPalette::Base);
    m_content->setAutoFillBackground(true);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(insetMargin, insetMargin, insetMargin, insetMargin);
    m_layout->setSpacing(0);
    // Takes up the spare height so that a few rows stay at the top; setRows inserts in front of
    // it.
    m_layout->addStretch();
    // Comes after the layout is set, as QScrollArea requires for the content to show. The scroll
    // area owns m_content from here on.
    setWidget(m_content);
}

// `taken` handles duplicate ids: when two rules share an id, the second lookup skips the row given
// to the first and finds another or none, so no row is listed twice.
RuleListRow* RuleListView::row(const QUuid& id, const QList<RuleListRow*>& taken) const
{
    for (RuleListRow* candidate : m_rows) {
        if (candidate->ruleId() == id && !taken.contains(candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

void RuleListView::setRows(const QList<RuleListRow*>& rows)
{
    // Position and focus are read before anything changes: the position counts in the old list,
    // and hiding a focused row moves the focus away. A focused switch inside a row counts too.
    const int selectedBefore = selectedPosition();
    const bool hadFocus = m_selected && m_content->isAncestorOf(QApplication::focusWidget());
    for (RuleListRow* old : std::as_const(m_rows)) {
        if (!rows.contains(old)) {
            // Later: the row may be the one whose context menu asked for this.
            old->hide();
            // Until the event loop deletes it, the row stays in the layout, but hidden it takes no
            // room.
            old->deleteLater();
        }
    }
    m_rows = rows;
    for (int position = 0; position < m_rows.size(); ++position) {
        RuleListRow* row = m_rows.at(position);
        // Adopting a row once keeps its signals connected once; a second time would double each
        // click.
        if (row->parentWidget() != m_content) {
            adopt(row);
        }
        // Before the closing stretch; a row already in the layout moves to its new place.
        m_layout->removeWidget(row);
        // Ascending insertion puts row n at index n and moves dropped rows behind: dropping A from
        // A, B gives B, hidden A, stretch.
        m_layout->insertWidget(position, row);
        row->setAlternate(position % 2 == 1);
        // Needed for adopted rows, since setParent hides a widget.
        row->show();
    }
    if (!m_rows.contains(m_selected.data())) {
        // The row at the same place takes over, as in any list where the selected line goes.
        m_selected = nullptr;
        if (selectedBefore >= 0 && !m_rows.isEmpty()) {
            // Dropping the last of three selected rows' positions, 2, gives min(2, 1) = 1, the new
            // last row.
            select(m_rows.at(std::min<int>(selectedBefore, m_rows.size() - 1)));
            // The focus moves only if it was in the list, so a refresh does not pull it from
            // elsewhere.
            if (hadFocus) {
                m_selected->setFocus(Qt::OtherFocusReason);
            }
        }
    }
}

void RuleListView::adopt(RuleListRow* row)
{
    row->setParent(m_content);
    connect(row, &RuleListRow::focusEntered, this, [this, row] { select(row); });
    connect(row, &RuleListRow::clicked, this, [this, row] {
        // Selected first, so receivers of rowClicked already see the new selectedPosition.
        select(row);
        Q_EMIT rowClicked(m_rows.indexOf(row));
    });
    connect(row, &RuleListRow::contextMenuRequested, this, [this, row](const QPoint& globalPosition) {
        showContextMenu(row, globalPosition);
    });
}

int RuleListView::selectedPosition() const
{
    return m_selected ? m_rows.indexOf(m_selected.data()) : -1;
}

void RuleListView::selectPosition(int position)
{
    // A position out of range, such as -1, clears the selection.
    select(position >= 0 && position < m_rows.size() ? m_rows.at(position) : nullptr);
}

void RuleListView::select(RuleListRow* row)
{
    if (m_selected == row) {
        return;
    }
    if (m_selected) {
        m_selected->setSelected(false);
    }
    m_selected = row;
    if (row) {
        row->setSelected(true);
        ensureWidgetVisible(row, 0, 0);
    }
}

void RuleListView::showContextMenu(RuleListRow* row, const QPoint& globalPosition)
{
    select(row);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<RuleListRow> target = row;
    // popup returns at once, so the list may change while the menu is open. The position is
    // therefore worked out when "Delete" is chosen, and a row gone by then is passed over.
    menu->addAction(tr("Delete"), this, [this, target] {
        if (target && m_rows.contains(target.data())) {
            Q_EMIT deleteRequested({static_cast<int>(m_rows.indexOf(target.data()))});
        }
    });
    menu->popup(globalPosition);
}

// The view takes no focus itself; keys arrive because the focused row leaves them unhandled and Qt
// passes them up the parents.
void RuleListView::keyPressEvent(QKeyEvent* event)
{
    const int position = selectedPosition();
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (position >= 0) {
            Q_EMIT deleteRequested({position});
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // With nothing selected the position is -1, so Down goes to row 0 and Up gives -2 and does
        // nothing. At either end the key is still consumed and does not scroll.
        const int next = position + (event->key() == Qt::Key_Up ? -1 : 1);
        if (next >= 0 && next < m_rows.size()) {
            m_rows.at(next)->setFocus(Qt::TabFocusReason);
            // Focusing normally selects already; this covers a row that had the focus and so
            // reports nothing.
            select(m_rows.at(next));
        }
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (position >= 0) {
            Q_EMIT rowClicked(position);
            return;
        }
        break;
    default:
        break;
    }
    QScrollArea::keyPressEvent(event);
}
