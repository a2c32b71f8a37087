#pragma once

#include "ui/editors/SelectionButton.h"

class QLabel;
class QVBoxLayout;
class SymbolImage;

// A row of a sheet's picker: the selection mark, a symbol and the row's texts on a rounded card,
// tinted and outlined in the accent colour while selected. The sheet decides what is selected.
// Accessibility sees a check box named by the row's title.
class SelectionCard : public SelectionButton
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 8.0;

    QString title() const;

protected:
    SelectionCard(SymbolImage* symbol, QWidget* parent);

    void setTitle(const QString& title);
    // A line under the title, in the caption style and the colour.
    QLabel* addDetail(const QString& text, const QColor& color);

    void paintEvent(QPaintEvent* event) override;
    void showRowSelection(bool selected) override;

private:
    QLabel* m_title;
    QVBoxLayout* m_texts;
};
