/*
 * Lays out and paints one row of the application list: selection marks, icon, then name over id.
 * The constructor builds the child widgets once, and the row then changes only in the weight of
 * its name and in what paintEvent() draws from the checked and focus states. The children ignore
 * the mouse, so that the row as a whole acts as one button.
 */
#include "ui/editors/AppSelectionRow.h"

#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int iconExtent = 24;
constexpr qreal cornerRadius = 6;

QWidget* makeIcon(const ApplicationInfo& app, QWidget* parent)
{
    // Both branches yield a widget of the same fixed size and object name, so names line up down
    // the list whether or not an application has its own icon.
    if (app.icon) {
        auto* icon = new QLabel(parent);
        icon->setObjectName(QStringLiteral("appIcon"));
        icon->setFixedSize(iconExtent, iconExtent);
        icon->setScaledContents(true);
        // The pixmap is requested for the parent's pixel ratio: at ratio 2 the 24 by 24 place asks
        // for 48 by 48 pixels. Scaled contents stretch a smaller pixmap to fill the label.
        icon->setPixmap(app.icon->pixmap(QSize(iconExtent, iconExtent), parent->devicePixelRatioF()));
        return icon;
    }
    // The generic symbol keeps its own size, centred in the icon's place.
    auto* frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("appIcon"));
    frame->setFixedSize(iconExtent, iconExtent);
    auto* symbol = new SymbolImage(QStringLiteral("app"), frame);
    symbol->setObjectName(QStringLiteral("appSymbol"));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(symbol, 0, Qt::AlignCenter);
    return frame;
}

} // namespace

AppSelectionRow::AppSelectionRow(const ApplicationInfo& app, bool isSelected, QWidget* parent)
    : SelectionButton(parent), m_app(app), m_name(new ElidedLabel(app.name, this))
{
    setObjectName(QStringLiteral("AppSelectionRow"));
    setAccessibleName(app.name);
    setAccessibleDescription(app.id);
    m_name->setObjectName(QStringLiteral("appName"));
    auto* id = new ElidedLabel(app.id, this);
    id->setObjectName(QStringLiteral("appId"));
    id->setFont(textStyleFont(TextStyle::Caption));
    NamedColors::applyForeground(*id, NamedColors::secondary(palette()));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_name);
    texts->addWidget(id);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(12);
    layout->addWidget(selectedMark(), 0, Qt::AlignVCenter);
    layout->addWidget(unselectedMark(), 0, Qt::AlignVCenter);
    layout->addWidget(makeIcon(app, this), 0, Qt::AlignVCenter);
    // The stretch of 1 gives all spare width to the texts, while the marks and the icon keep
    // theirs.
    layout->addLayout(texts, 1);

    // Clicks anywhere on the row are the row's.
    for (QWidget* child : findChildren<QWidget*>()) {
        // findChildren() also descends into the icon's frame and reaches the symbol there. The
        // loop must stay after the last child is created, since a widget added later would take
        // clicks itself.
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setSelected(isSelected);
}

// Starts from the row's own font each time, so switching back and forth only ever changes the
// weight and nothing builds up in the label's font.
void AppSelectionRow::showRowSelection(bool selected)
{
    QFont nameFont = font();
    nameFont.setWeight(selected ? QFont::Medium : QFont::Normal);
    m_name->setFont(nameFont);
}

// The size follows the layout's content. The layout is installed in the constructor, so the
// pointer is valid here and in minimumSizeHint().
QSize AppSelectionRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize AppSelectionRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void AppSelectionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill is drawn before the focus outline, so the outline stays visible on a row that is
    // both chosen and focused.
    if (isChecked()) {
        QColor fill = NamedColors::accent(palette());
        fill.setAlphaF(0.1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }
    if (hasFocus()) {
        // Keyboard users need to see which row Space would pick.
        QColor focus = NamedColors::accent(palette());
        focus.setAlphaF(0.5);
        painter.setPen(QPen(focus, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // A pen 1 wide is centred on its path, so the path is moved in by half. In a row 100 wide
        // it runs from 0.5 to 99.5 and the stroke covers 0 to 100, with nothing clipped at the
        // edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }
}
