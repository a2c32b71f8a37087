#pragma once

#include <QString>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;
class SymbolLabel;

// The measures and small parts the add sheets are built of.
namespace SheetLayout {

// The toolkit's standard padding around a header, a footer and the sections.
constexpr int defaultPadding = 16;
constexpr int sectionSpacing = 24;
constexpr int sectionContentSpacing = 12;

// The thin line between two parts of a sheet.
QFrame* makeDivider(QWidget* parent);
// A plain-text caption in the secondary colour.
QLabel* makeCaption(const QString& text, QWidget* parent);
// A numbered section's heading: the title beside its symbol, in the headline style.
SymbolLabel* makeSectionTitle(const QString& title, const QString& systemImage, QWidget* parent);
// The stack of one section, its title on top.
QVBoxLayout* makeSection(SymbolLabel* title);

} // namespace SheetLayout
