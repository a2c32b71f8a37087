/*
 * Lays out a symbol and a plain-text title in a row. Both are child widgets, so they inherit the
 * font and palette set on this one.
 */
#include "ui/toolkit/SymbolLabel.h"

#include "ui/toolkit/SymbolImage.h"

#include <QHBoxLayout>
#include <QLabel>

SymbolLabel::SymbolLabel(const QString& title, const QString& systemImage, QWidget* parent)
    : QWidget(parent), m_symbol(new SymbolImage(systemImage, this)), m_title(new QLabel(title, this))
{
    m_title->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The gap is measured once, at construction: a line height of 20 gives 8.
    layout->setSpacing(qRound(fontMetrics().height() * 0.4));
    layout->addWidget(m_symbol);
    layout->addWidget(m_title);
    layout->addStretch();
}

QString SymbolLabel::text() const
{
    return m_title->text();
}
