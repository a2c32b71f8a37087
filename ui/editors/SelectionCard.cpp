#include "ui/editors/SelectionCard.h"

#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SelectionCard::SelectionCard(SymbolImage* symbol, QWidget* parent)
    : QAbstractButton(parent)
    , m_selectedMark(new SymbolImage(QStringLiteral("checkmark.circle.fill"), this))
    , m_unselectedMark(new SymbolImage(QStringLiteral("circle"), this))
    , m_title(new QLabel(this))
    , m_texts(new QVBoxLayout)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_selectedMark->setObjectName(QStringLiteral("selectedMark"));
    m_selectedMark->setColor(NamedColors::accent(palette()));
    m_unselectedMark->setObjectName(QStringLiteral("unselectedMark"));
    m_unselectedMark->setColor(NamedColors::secondary(palette()));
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
    layout->addWidget(m_selectedMark, 0, Qt::AlignVCenter);
    layout->addWidget(m_unselectedMark, 0, Qt::AlignVCenter);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addLayout(m_texts, 1);
    showSelection();
    connect(this, &QAbstractButton::toggled, this, &SelectionCard::toggledFromOutside);
}

void SelectionCard::setSelected(bool selected)
{
    m_isShowingSelection = true;
    setChecked(selected);
    m_isShowingSelection = false;
    showSelection();
}

void SelectionCard::toggledFromOutside()
{
    if (m_isShowingSelection) {
        return;
    }
    // A screen reader's Toggle flips the mark without a click; the sheet decides the mark, so
    // the row puts it back and reports a click.
    m_isShowingSelection = true;
    toggle();
    m_isShowingSelection = false;
    Q_EMIT clicked(false);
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

void SelectionCard::showSelection()
{
    m_selectedMark->setVisible(isChecked());
    m_unselectedMark->setVisible(!isChecked());
    QFont font = m_title->font();
    font.setWeight(isChecked() ? QFont::Medium : QFont::Normal);
    m_title->setFont(font);
    update();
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
    if (isChecked()) {
        painter.setPen(QPen(accent, 1));
    } else if (hasFocus()) {
        // Keyboard users need to see which row Space would pick.
        QColor focus = accent;
        focus.setAlphaF(0.5);
        painter.setPen(QPen(focus, 1, Qt::DashLine));
    }
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

void SelectionCard::nextCheckState() { }
