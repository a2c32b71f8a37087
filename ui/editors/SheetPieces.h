#pragma once

#include <QString>

class QDialog;
class QToolButton;
class QWidget;

// The label of a rule switch: the title over a secondary caption. Both are shown as given, so
// callers pass them through tr().
QWidget* makeToggleLabel(const QString& title, const QString& caption, QWidget* parent = nullptr);

// The close button at the trailing end of a sheet's header ("closeButtonLabel", accessible name
// "Close"); it dismisses the sheet.
QToolButton* makeCloseButton(QDialog& sheet);

// Closes the sheet without saving anything.
void dismissSheet(QDialog& sheet);
