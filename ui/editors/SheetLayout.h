#pragma once

#include <QColor>
#include <QString>

class QVBoxLayout;
class QWidget;
class RoundedPanel;
class SymbolLabel;

// The measures and small parts the add sheets are built of.
namespace SheetLayout {

// The toolkit's standard padding around a header, a footer and the sections.
constexpr int defaultPadding = 16;
constexpr int sectionSpacing = 24;
constexpr int sectionContentSpacing = 12;

// A numbered section's heading: the title beside its symbol, in the headline style.
SymbolLabel* makeSectionTitle(const QString& title, const QString& systemImage, QWidget* parent);
// The stack of one section, its title on top.
QVBoxLayout* makeSection(SymbolLabel* title);
// The note that stands in for an empty choice: the symbol in the colour beside a secondary
// caption, on the colour at low opacity. Its text is the objectName "noteText".
RoundedPanel* makeNote(const QString& systemImage, const QColor& color, const QString& text, QWidget* parent);

} // namespace SheetLayout
