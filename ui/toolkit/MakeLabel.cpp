/*
 * Sets a button's text and tinted icon from its palette and font at the time of the call; later
 * changes to either need another call.
 */
#include "ui/toolkit/MakeLabel.h"

#include "ui/toolkit/SystemSymbols.h"

#include <QAbstractButton>
#include <QToolButton>

void makeLabel(QAbstractButton& button, const QString& title, const QString& systemImage)
{
    button.setText(title);
    button.setIcon(SystemSymbols::icon(systemImage, button.palette().color(QPalette::ButtonText)));
    const int extent = qRound(button.fontMetrics().height() * 0.9);
    button.setIconSize({extent, extent});
    // Tool buttons show only their icon by default, which would hide the title.
    if (auto* toolButton = qobject_cast<QToolButton*>(&button)) {
        toolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}
