/*
 * Arranges the marks, symbol and texts of a picker row and paints the card behind them. Selection
 * changes arrive through showSelection() in the base class, which calls showRowSelection() for the
 * title's weight and requests the repaint that picks the card's colours.
 */
#include "ui/editors/SelectionCard.h"

#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SelectionCard::SelectionCard(SymbolImage* symbol, QWidget* parent)
    : SelectionButton(parent), m_title(new QLabel(this)), m_texts(new QVBoxLayout)
{
    setCursor(Qt::PointingHandCursor);
    // The card takes over the symbol, so the caller must not delete it.
    symbol->setParent(this);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_title->setTextFormat(Qt::PlainText);
    // Long names wrap rather than widen the sheet past its fixed width.
    m_title->setWordWrap(true);

    m_texts->setContentsMargins(0, 0, 0, 0);
    m_texts->setSpacing(2);
    m_texts->addWidget(m_title);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);
    layout->addWidget(selectedMark(), 0, Qt::AlignVCenter);
    // Both marks are in the layout, but a hidden widget takes no space there, so only one occupies
    // the row.
    layout->addWidget(unselectedMark(), 0, Qt::AlignVCenter);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addLayout(m_texts, 1);
    // Called here and not in the base constructor, because showRowSelection() is pure virtual
    // there and needs m_title.
    showSelection();
}

QString SelectionCard::title() const
{
    return m_title->text();
}

void SelectionCard::setTitle(const QString& title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

QLabel* SelectionCard::addDetail(const QString& text, const QColor& color)
{
    auto* detail = new QLabel(text, this);
    detail->setTextFormat(Qt::PlainText);
    detail->setFont(textStyleFont(TextStyle::Caption));
    detail->setWordWrap(true);
    NamedColors::applyForeground(*detail, color);
    m_texts->addWidget(detail);
    return detail;
}

void SelectionCard::showRowSelection(bool selected)
{
    QFont font = m_title->font();
    font.setWeight(selected ? QFont::Medium : QFont::Normal);
    m_title->setFont(font);
}

void SelectionCard::paintEvent(QPaintEvent*)
{
    const QColor accent = NamedColors::accent(palette());
    QColor fill = isChecked() ? accent : NamedColors::secondary(palette());
    fill.setAlphaF(isChecked() ? 0.1 : 0.05);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    painter.setPen(Qt::NoPen);
    // Selection wins over focus: a selected card keeps its solid outline even when focused.
    if (isChecked()) {
        painter.setPen(QPen(accent, 1));
    } else if (hasFocus()) {
        // Keyboard users need to see which row Space would pick.
        QColor focus = accent;
        focus.setAlphaF(0.5);
        painter.setPen(QPen(focus, 1, Qt::DashLine));
    }
    // The pen is one pixel wide and centred on the path, so the half-pixel inset keeps it inside:
    // a 200 by 50 card is outlined from 0.5 to 199.5 and from 0.5 to 49.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}
