/*
 * Shows one entry of a list as a rounded strip with a number, a name and four symbol buttons. The
 * row changes no list: a click is passed on as a signal, and the owner reads index() or
 * shortcutName() to act on it. setEntry() is the one place that fills in the entry, both at
 * construction and when the owner reuses the row for another entry or position, so the number, the
 * name and the enabled move buttons stay in step.
 */
#include "ui/editors/ShortcutListRow.h"

#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SystemSymbols.h"
#include "ui/toolkit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr qreal cornerRadius = 6;

// A borderless button showing only a symbol in the caption size.
QToolButton* makeSymbolButton(const QString& systemImage,
                              const QColor& color,
                              const QString& name,
                              const QString& accessibleName,
                              QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setAccessibleName(accessibleName);
    button->setFont(textStyleFont(TextStyle::Caption));
    button->setIcon(SystemSymbols::icon(systemImage, color));
    // Measured after the caption font is set, so the icon is as tall as a line of caption text.
    const int extent = button->fontMetrics().height();
    button->setIconSize({extent, extent});
    return button;
}

} // namespace

ShortcutListRow::ShortcutListRow(const QString& shortcutName, qint64 index, qint64 totalCount, QWidget* parent)
    : QWidget(parent), m_number(new QLabel(this)), m_name(new ElidedLabel(QString(), this))
{
    setObjectName(QStringLiteral("ShortcutListRow"));
    // The colour is read once, for the icons made below, whereas paintEvent() looks up its
    // background in the palette on each paint.
    const QColor text = palette().color(QPalette::ButtonText);

    m_number->setObjectName(QStringLiteral("indexText"));
    m_number->setFont(textStyleFont(TextStyle::Caption));
    // A fixed width with right alignment lines up the dots of the numbers and the starts of the
    // names from row to row.
    m_number->setFixedWidth(20);
    m_number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NamedColors::applyForeground(*m_number, NamedColors::secondary(palette()));
    m_name->setObjectName(QStringLiteral("shortcutName"));
    m_name->setFont(textStyleFont(TextStyle::Callout));

    m_moveUp =
        makeSymbolButton(QStringLiteral("chevron.up"), text, QStringLiteral("moveUpButton"), tr("Move up"), this);
    m_moveDown =
        makeSymbolButton(QStringLiteral("chevron.down"), text, QStringLiteral("moveDownButton"), tr("Move down"), this);
    m_test = makeSymbolButton(
        QStringLiteral("play.circle"), text, QStringLiteral("testButton"), tr("Test this shortcut"), this);
    m_test->setToolTip(tr("Test this shortcut"));
    m_remove = makeSymbolButton(QStringLiteral("xmark.circle.fill"),
                                NamedColors::secondary(palette()),
                                QStringLiteral("removeButton"),
                                tr("Remove shortcut"),
                                this);
    m_remove->setToolTip(tr("Remove shortcut"));
    connect(m_moveUp, &QToolButton::clicked, this, &ShortcutListRow::moveUpRequested);
    connect(m_moveDown, &QToolButton::clicked, this, &ShortcutListRow::moveDownRequested);
    connect(m_test, &QToolButton::clicked, this, &ShortcutListRow::testRequested);
    connect(m_remove, &QToolButton::clicked, this, &ShortcutListRow::removeRequested);

    auto* moves = new QHBoxLayout;
    moves->setSpacing(2);
    moves->addWidget(m_moveUp);
    moves->addWidget(m_moveDown);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);
    layout->addWidget(m_number, 0, Qt::AlignVCenter);
    // The name alone has a stretch factor, so it takes the spare width and the buttons stay at the
    // trailing end.
    layout->addWidget(m_name, 1, Qt::AlignVCenter);
    layout->addLayout(moves);
    layout->addWidget(m_test, 0, Qt::AlignVCenter);
    layout->addWidget(m_remove, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // This must come last: setEntry() writes to the labels and to the move buttons, and the button
    // pointers have no value until they are assigned above.
    setEntry(shortcutName, index, totalCount);
}

// Expects 0 <= index < totalCount and does not check it. The stored position is what the owner
// reads on a later click, so it has to be renewed whenever the list changes around the row.
void ShortcutListRow::setEntry(const QString& shortcutName, qint64 index, qint64 totalCount)
{
    m_shortcutName = shortcutName;
    m_index = index;
    m_totalCount = totalCount;
    m_number->setText(QString::number(index + 1) + u'.');
    m_name->setText(shortcutName);
    // The ends of the list switch off the move that would leave it. With three entries, index 0
    // shows "1." and cannot move up, and index 2 shows "3." and cannot move down, since 2 == 3 -
    // 1. A single entry can do neither.
    m_moveUp->setEnabled(index != 0);
    m_moveDown->setEnabled(index != totalCount - 1);
}

// Fills the row's whole area without an outline. Qt paints child widgets after their parent, so
// the labels and buttons appear on top.
void ShortcutListRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}
