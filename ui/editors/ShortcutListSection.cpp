/*
 * Edits one ordered list of shortcut names: rows to reorder, test and remove entries, and a picker
 * with an add button for new ones. The user's edits build a changed copy of m_shortcuts and hand
 * it to changeList(), which stores it, redraws, restores the keyboard focus and emits
 * shortcutsChanged. The setters redraw without that signal, so an owner can fill the section
 * without hearing its own change back. showList() matches the rows to the list, while
 * showAddArea() derives the add area from the loading flag, the listing, the list and the pending
 * choice, so it must run after any of these changes.
 */
#include "ui/editors/ShortcutListSection.h"

#include "core/engine/ShortcutsManager.h"
#include "core/model/TextComparison.h"
#include "platform/MainQueue.h"
#include "ui/editors/LoadingRow.h"
#include "ui/editors/ShortcutListRow.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/RoundedPanel.h"
#include "ui/toolkit/StandardSpacing.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/SystemSymbols.h"
#include "ui/toolkit/TextStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Scales the alpha the secondary colour already has instead of replacing it. At opacity 0.05 an
// opaque colour ends at 0.05, and one with alpha 0.5 ends at 0.025.
QColor secondaryWithOpacity(const QPalette& palette, qreal opacity)
{
    QColor color = NamedColors::secondary(palette);
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// The parent must not be null, because the icon's colour is read from its palette. The icon is as
// tall as a line in the button's own font.
QToolButton* makeSymbolButton(const QString& systemImage, const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setAccessibleName(text);
    button->setIcon(SystemSymbols::icon(systemImage, parent->palette().color(QPalette::ButtonText)));
    const int extent = button->fontMetrics().height();
    button->setIconSize({extent, extent});
    return button;
}

} // namespace

ShortcutListSection::ShortcutListSection(const Look& look,
                                         ShortcutsManager& shortcuts,
                                         MainQueue& queue,
                                         QWidget* parent)
    : QWidget(parent)
    , m_shortcutsManager(shortcuts)
    , m_queue(queue)
    , m_rowLayout(new QVBoxLayout)
    , m_loadingRow(makeLoadingRow(tr("Loading shortcuts..."), this))
    , m_noneFoundText(new QLabel(tr("No shortcuts found. Create some in the Shortcuts app."), this))
    , m_picker(new QComboBox(this))
    , m_addButton(makeSymbolButton(QStringLiteral("plus.circle.fill"), QStringLiteral("addButton"), tr("Add"), this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // Header: the coloured symbol beside the title over its subtitle.
    auto* symbol = new SymbolImage(look.systemImage, this);
    symbol->setObjectName(QStringLiteral("sectionSymbol"));
    symbol->setColor(look.accentColor);
    auto* title = new QLabel(look.title, this);
    title->setObjectName(QStringLiteral("sectionTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = textStyleFont(TextStyle::Subheadline);
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    auto* subtitle = new QLabel(look.subtitle, this);
    subtitle->setObjectName(QStringLiteral("sectionSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setFont(textStyleFont(TextStyle::Caption));
    NamedColors::applyForeground(*subtitle, NamedColors::secondary(palette()));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(symbol, 0, Qt::AlignVCenter);
    header->addLayout(titles, 1);

    // The list box: the note while the list is empty, otherwise the rows.
    auto* box = new RoundedPanel(8, secondaryWithOpacity(palette(), 0.05), this);
    box->setObjectName(QStringLiteral("listBox"));
    auto* note = new QLabel(tr("No shortcuts configured"), box);
    note->setObjectName(QStringLiteral("emptyText"));
    QFont noteFont = textStyleFont(TextStyle::Caption);
    noteFont.setItalic(true);
    note->setFont(noteFont);
    NamedColors::applyForeground(*note, NamedColors::secondary(palette()));
    m_emptyNote = new QWidget(box);
    auto* noteLayout = new QHBoxLayout(m_emptyNote);
    noteLayout->setContentsMargins(12, 8, 12, 8);
    noteLayout->addWidget(note);
    noteLayout->addStretch();
    m_rowBox = new QWidget(box);
    // The layout was created without a parent in the initialiser list; from here the row box owns
    // it, and rows added to it are placed inside the box.
    m_rowBox->setLayout(m_rowLayout);
    m_rowLayout->setContentsMargins(8, 8, 8, 8);
    m_rowLayout->setSpacing(4);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    boxLayout->addWidget(m_emptyNote);
    boxLayout->addWidget(m_rowBox);

    // The add area: loading, nothing found, or the picker; then the refresh button.
    m_noneFoundText->setObjectName(QStringLiteral("noShortcutsFoundText"));
    m_noneFoundText->setFont(textStyleFont(TextStyle::Caption));
    m_noneFoundText->setWordWrap(true);
    NamedColors::applyForeground(*m_noneFoundText, NamedColors::secondary(palette()));
    m_picker->setObjectName(QStringLiteral("addShortcutPicker"));
    m_picker->setAccessibleName(tr("Add shortcut"));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_picker->setMinimumContentsLength(12);
    // activated is sent for a choice by the user, not for setCurrentIndex(), so rebuilding the
    // picker does not come back here. The name is read before showAddArea() clears the items.
    // Choosing the first item stores its empty name, which withdraws the choice and disables the
    // add button.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        m_selectedShortcutToAdd = m_picker->itemData(index).toString();
        showAddArea();
    });
    connect(m_addButton, &QToolButton::clicked, this, &ShortcutListSection::addSelectedShortcut);
    auto* refreshButton = makeSymbolButton(
        QStringLiteral("arrow.clockwise"), QStringLiteral("refreshButton"), tr("Refresh shortcuts list"), this);
    refreshButton->setToolTip(tr("Refresh shortcuts list"));
    connect(refreshButton, &QToolButton::clicked, this, &ShortcutListSection::refreshRequested);
    auto* addArea = new QHBoxLayout;
    addArea->setSpacing(standardSpacing(*this, Qt::Horizontal));
    addArea->addWidget(m_loadingRow, 0, Qt::AlignVCenter);
    addArea->addWidget(m_noneFoundText, 1, Qt::AlignVCenter);
    addArea->addWidget(m_picker, 0, Qt::AlignVCenter);
    addArea->addWidget(m_addButton, 0, Qt::AlignVCenter);
    addArea->addStretch();
    addArea->addWidget(refreshButton, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addWidget(box);
    layout->addLayout(addArea);
    // Both run last because they show, hide and fill widgets that must exist by now.
    showList();
    showAddArea();
}

void ShortcutListSection::setShortcuts(const QStringList& shortcuts)
{
    // The pending choice in the picker is kept; only the rows and the names on offer are worked
    // out again.
    m_shortcuts = shortcuts;
    showList();
    showAddArea();
}

void ShortcutListSection::setAvailableShortcuts(const QList<ShortcutInfo>& shortcuts)
{
    m_availableShortcuts = shortcuts;
    showAddArea();
}

void ShortcutListSection::setLoading(bool isLoading)
{
    m_isLoading = isLoading;
    showAddArea();
}

// Returns the listed shortcuts whose names are not in the list yet, in the order of the listing.
// With A, B and C listed and B configured, it returns A and C. Names are compared through
// TextComparison::sameText, not by id, because the list holds only names. Repeats in the listing
// are kept here; showAddArea() drops them.
QList<ShortcutInfo> ShortcutListSection::unaddedShortcuts() const
{
    QList<ShortcutInfo> unadded;
    for (const ShortcutInfo& shortcut : m_availableShortcuts) {
        const bool isAdded = std::any_of(m_shortcuts.cbegin(), m_shortcuts.cend(), [&shortcut](const QString& name) {
            return TextComparison::sameText(name, shortcut.name);
        });
        if (!isAdded) {
            unadded.append(shortcut);
        }
    }
    return unadded;
}

// Sets the choice as the picker would, without checking that the listing holds the name. An empty
// name means no choice.
void ShortcutListSection::setSelectedShortcutToAdd(const QString& name)
{
    m_selectedShortcutToAdd = name;
    showAddArea();
}

// Index 0 or an index outside the list changes nothing and sends no signal. The focus goes with
// the entry to its new row. In A, B, C, moveUp(2) puts C in row 1 and focuses its up button again;
// moveUp(1) puts B in row 0, where up is disabled, so the down button is focused instead.
void ShortcutListSection::moveUp(qsizetype index)
{
    if (index >= 1 && index < m_shortcuts.size()) {
        QStringList changed = m_shortcuts;
        changed.swapItemsAt(index - 1, index);
        changeList(changed, index - 1, index - 1 == 0 ? RowButton::moveDown : RowButton::moveUp);
    }
}

// Mirrors moveUp(): the entry lands at index + 1, which is the last row when index + 2 equals the
// size. With three entries, moveDown(0) keeps the focus on the down button, and moveDown(1)
// reaches row 2 and switches to the up button.
void ShortcutListSection::moveDown(qsizetype index)
{
    if (index >= 0 && index + 1 < m_shortcuts.size()) {
        QStringList changed = m_shortcuts;
        changed.swapItemsAt(index, index + 1);
        changeList(changed, index + 1, index + 2 == m_shortcuts.size() ? RowButton::moveUp : RowButton::moveDown);
    }
}

// Two equal positions, or one outside the list, leave it alone and send no signal. Neither entry
// is followed here: row -1 sends a focus that was in a row to the picker or the section.
void ShortcutListSection::swapItems(qsizetype first, qsizetype second)
{
    if (first != second && first >= 0 && second >= 0 && first < m_shortcuts.size() && second < m_shortcuts.size()) {
        QStringList changed = m_shortcuts;
        changed.swapItemsAt(first, second);
        changeList(changed, -1, RowButton::remove);
    }
}

void ShortcutListSection::remove(qsizetype index)
{
    if (index >= 0 && index < m_shortcuts.size()) {
        QStringList changed = m_shortcuts;
        changed.removeAt(index);
        // The focus stays at the same position, or moves to the new last row if the end was
        // removed. Removing index 2 of three leaves two entries, so row 1 is used. Removing the
        // only entry gives min(0, -1) = -1, which means no row.
        changeList(changed, std::min(index, changed.size() - 1), RowButton::remove);
    }
}

void ShortcutListSection::addSelectedShortcut()
{
    if (m_selectedShortcutToAdd.isEmpty()) {
        return;
    }
    QStringList changed = m_shortcuts;
    changed.append(m_selectedShortcutToAdd);
    // Cleared before changeList(), which rebuilds the picker. With the choice still set, the
    // picker would look for a name it no longer offers, and the add button would stay enabled.
    m_selectedShortcutToAdd.clear();
    changeList(changed, -1, RowButton::remove);
}

void ShortcutListSection::test(const QString& name)
{
    // The run waits for its shortcut on a thread of its own; its outcome is only printed.
    ShortcutsManager* shortcuts = &m_shortcutsManager;
    // The queued work holds the manager's address and a copy of the name, not the section or its
    // row, so either may be gone when it runs. The manager must still exist then.
    m_queue.async([shortcuts, name] { shortcuts->executeShortcut(name); });
}

// The shared path of the user's edits. focusRow counts in the new list, and -1 stands for no row.
// The focus moves only if it was inside a row before, so adding with the add button leaves it
// alone.
void ShortcutListSection::changeList(const QStringList& shortcuts, qsizetype focusRow, RowButton focusButton)
{
    // The focus follows the entry the user moved, or stays where the removed one was.
    const bool rowHadFocus = std::any_of(m_rows.cbegin(), m_rows.cend(), [](const ShortcutListRow* row) {
        return row->isAncestorOf(QApplication::focusWidget());
    });
    // The focus had to be looked up before this point: showList() can delete or disable the button
    // that holds it, and then Qt moves or drops the focus.
    m_shortcuts = shortcuts;
    showList();
    showAddArea();
    if (rowHadFocus) {
        focusRowButton(focusRow, focusButton);
    }
    // Sent last, when the stored list, the rows and the picker agree, so a listener reads the
    // finished state.
    Q_EMIT shortcutsChanged();
}

void ShortcutListSection::showList()
{
    // Rows belong to positions, not to names. When B is removed from A, B, C, the third row is
    // deleted and the second is refilled with C. After this method m_rows has as many rows as the
    // list has entries, in the same order, and focusRowButton() relies on that.
    const qsizetype count = m_shortcuts.size();
    // Rows are kept and given their new entries, so the row under the pointer stays put.
    while (m_rows.size() > count) {
        delete m_rows.takeLast();
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (i < m_rows.size()) {
            m_rows.at(i)->setEntry(m_shortcuts.at(i), i, count);
            continue;
        }
        auto* row = new ShortcutListRow(m_shortcuts.at(i), i, count, m_rowBox);
        // Each request acts on the position the row shows now, so equal names stay apart.
        connect(row, &ShortcutListRow::moveUpRequested, this, [this, row] { moveUp(row->index()); });
        connect(row, &ShortcutListRow::moveDownRequested, this, [this, row] { moveDown(row->index()); });
        connect(row, &ShortcutListRow::removeRequested, this, [this, row] { remove(row->index()); });
        connect(row, &ShortcutListRow::testRequested, this, [this, row] { test(row->shortcutName()); });
        m_rowLayout->addWidget(row);
        m_rows.append(row);
    }
    // One of the two is shown at a time, so the list box is not blank when the list is empty.
    m_emptyNote->setVisible(count == 0);
    m_rowBox->setVisible(count != 0);
}

void ShortcutListSection::showAddArea()
{
    // Three states exclude each other: loading, an empty listing, or the picker with its add
    // button. Loading wins even when an earlier listing is at hand. If all the listed shortcuts
    // are already added, the picker still shows, holding only its prompt.
    m_loadingRow->setVisible(m_isLoading);
    m_noneFoundText->setVisible(!m_isLoading && m_availableShortcuts.isEmpty());
    const bool offersPicker = !m_isLoading && !m_availableShortcuts.isEmpty();
    m_picker->setVisible(offersPicker);
    m_addButton->setVisible(offersPicker);
    m_addButton->setEnabled(!m_selectedShortcutToAdd.isEmpty());

    // Clearing and refilling moves the current index several times; the blocker keeps those steps
    // from being signalled until the method ends.
    const QSignalBlocker blocker(m_picker);
    m_picker->clear();
    // The prompt is item 0 and carries an empty name, the same value that marks no choice.
    m_picker->addItem(tr("Add a shortcut..."), QString());
    QSet<QString> offered;
    for (const ShortcutInfo& shortcut : unaddedShortcuts()) {
        // A name the tool lists twice is one shortcut.
        if (!offered.contains(shortcut.id)) {
            offered.insert(shortcut.id);
            m_picker->addItem(shortcut.name, shortcut.name);
        }
    }
    if (m_selectedShortcutToAdd.isEmpty()) {
        m_picker->setCurrentIndex(0);
    } else {
        // A choice the listing no longer holds has no row: the picker shows none.
        m_picker->setCurrentIndex(m_picker->findData(m_selectedShortcutToAdd));
    }
}

// Expects the rows to be redrawn already. With no such row, as after the last entry is removed,
// the focus goes to the picker, or to the section itself while the picker is hidden.
void ShortcutListSection::focusRowButton(qsizetype row, RowButton button)
{
    if (row < 0 || row >= m_rows.size()) {
        m_picker->isVisible() ? m_picker->setFocus() : setFocus();
        return;
    }
    QToolButton* target = buttonOf(*m_rows.at(row), button);
    // A disabled button cannot take the focus. The remove button stands in, since setEntry()
    // enables and disables only the two move buttons.
    if (!target->isEnabled()) {
        target = m_rows.at(row)->removeButton();
    }
    target->setFocus();
}

QToolButton* ShortcutListSection::buttonOf(const ShortcutListRow& row, RowButton button)
{
    switch (button) {
    case RowButton::moveUp:
        return row.moveUpButton();
    case RowButton::moveDown:
        return row.moveDownButton();
    case RowButton::remove:
        return row.removeButton();
    }
    // Reached only for a value outside the three enumerators; the caller uses the result without a
    // null check, so a button is returned here too.
    return row.removeButton();
}
