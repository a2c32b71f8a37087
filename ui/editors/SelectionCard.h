#pragma once

#include <QAbstractButton>

class QLabel;
class QVBoxLayout;
class SymbolImage;

// A row of a sheet's picker: the selection mark, a symbol and the row's texts on a rounded card,
// tinted and outlined in the accent colour while selected. The sheet decides what is selected:
// a click only emits clicked(), it never changes the mark by itself. Accessibility sees a check
// box named by the row's title, checked while selected.
class SelectionCard : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 8.0;

    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);

    QString title() const;

protected:
    SelectionCard(SymbolImage* symbol, QWidget* parent);

    void setTitle(const QString& title);
    // A line under the title, in the caption style and the colour.
    QLabel* addDetail(const QString& text, const QColor& color);

    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    void showSelection();
    void toggledFromOutside();

    bool m_isShowingSelection = false;
    SymbolImage* m_selectedMark;
    SymbolImage* m_unselectedMark;
    QLabel* m_title;
    QVBoxLayout* m_texts;
};
