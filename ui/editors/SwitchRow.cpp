/*
 * Builds one row from a label that takes the spare width and a switch supplied by the caller.
 */
#include "ui/editors/SwitchRow.h"

#include "ui/editors/SheetPieces.h"
#include "ui/toolkit/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>

QWidget* makeSwitchRow(const QString& title, const QString& caption, ToggleSwitch* toggle, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* label = makeToggleLabel(title, caption, row);
    // A long caption wraps inside the sheet's width instead of widening it.
    const auto lines = label->findChildren<QLabel*>();
    for (QLabel* line : lines) {
        line->setWordWrap(true);
    }
    layout->addWidget(label, 1);
    // From here the row owns the switch and deletes it along with itself.
    toggle->setParent(row);
    toggle->setAccessibleName(title);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}
