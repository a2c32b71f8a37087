#pragma once

#include <QAbstractButton>

class SymbolImage;

// A row of a picker that the picker selects: the selection mark shows whether it is selected,
// and a click only emits clicked(), it never changes the mark by itself. Accessibility sees a
// check box, checked while selected.
class SelectionButton : public QAbstractButton
{
    Q_OBJECT

public:
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);

protected:
    explicit SelectionButton(QWidget* parent);

    // The two marks, one of them shown, for the row's layout.
    SymbolImage* selectedMark() const { return m_selectedMark; }
    SymbolImage* unselectedMark() const { return m_unselectedMark; }
    // Shows the marks for the current selection, then what the row adds to them.
    void showSelection();
    virtual void showRowSelection(bool selected) = 0;

    void nextCheckState() override;

private:
    void toggledFromOutside();

    bool m_isShowingSelection = false;
    SymbolImage* m_selectedMark;
    SymbolImage* m_unselectedMark;
};
