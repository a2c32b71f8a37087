#pragma once

#include "ui/toolkit/TextStyle.h"

#include <QFont>
#include <QString>

class ElidedLabel;
class QFrame;
class QLabel;
class QWidget;

namespace SheetText {

// A plain-text label in the style, optionally weighted and in the secondary colour. Names from
// records stay plain text, whatever characters they hold.
QLabel* make(const QString& text,
             TextStyle style,
             QWidget* parent,
             QFont::Weight weight = QFont::Normal,
             bool secondary = false);

// One line of a name from a record: cut short with "..." when it does not fit, so a long name never
// widens the sheet; the whole name is its tooltip and what accessibility reads.
ElidedLabel* line(const QString& text,
                  TextStyle style,
                  QWidget* parent,
                  QFont::Weight weight = QFont::Normal,
                  bool secondary = false);

// A section's heading, in the headline style.
QLabel* heading(const QString& text, QWidget* parent);

// The thin line between two parts of a sheet.
QFrame* divider(QWidget* parent);

} // namespace SheetText
