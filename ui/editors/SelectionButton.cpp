/*
 * Uses the button's checked flag as the selection, but lets only setSelected() change it
 * lastingly. Both that method and the undoing of an outside toggle raise m_isShowingSelection, so
 * the toggled signal they cause is ignored. Subclasses call showSelection() once their own widgets
 * exist, since it runs their showRowSelection().
 */
#include "ui/editors/SelectionButton.h"

#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolImage.h"

SelectionButton::SelectionButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_selectedMark(new SymbolImage(QStringLiteral("checkmark.circle.fill"), this))
    , m_unselectedMark(new SymbolImage(QStringLiteral("circle"), this))
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_selectedMark->setObjectName(QStringLiteral("selectedMark"));
    m_selectedMark->setColor(NamedColors::accent(palette()));
    m_unselectedMark->setObjectName(QStringLiteral("unselectedMark"));
    m_unselectedMark->setColor(NamedColors::secondary(palette()));
    connect(this, &QAbstractButton::toggled, this, &SelectionButton::toggledFromOutside);
}

void SelectionButton::setSelected(bool selected)
{
    m_isShowingSelection = true;
    setChecked(selected);
    m_isShowingSelection = false;
    showSelection();
}

void SelectionButton::showSelection()
{
    m_selectedMark->setVisible(isChecked());
    m_unselectedMark->setVisible(!isChecked());
    showRowSelection(isChecked());
    update();
}

void SelectionButton::toggledFromOutside()
{
    if (m_isShowingSelection) {
        return;
    }
    // A screen reader's Toggle action flips the mark without a click: the picker decides the
    // mark, so the row puts it back and reports a click.
    m_isShowingSelection = true;
    // This second flip emits toggled again; without the flag it would re-enter this handler
    // endlessly.
    toggle();
    m_isShowingSelection = false;
    Q_EMIT clicked(false);
}

// Deliberately empty: the base class would flip a checkable button on each click.
void SelectionButton::nextCheckState() { }
