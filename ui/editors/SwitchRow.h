#pragma once

class QString;
class QWidget;
class ToggleSwitch;

// A rule switch as the sheets show it: its label (makeToggleLabel) with the switch at the
// trailing end. The switch is announced by the title.
QWidget* makeSwitchRow(const QString& title, const QString& caption, ToggleSwitch* toggle, QWidget* parent = nullptr);
