/*
 * Draws one rule as a line of widgets and turns mouse, focus and switch input into signals and
 * calls. A subclass hands its rule's values to showRule, which also stores the enabled state that
 * the switch falls back to after a flip. The flip itself goes to the subclass through
 * switchFlipped. Selection and alternate background are flags set from outside and read by
 * paintEvent, so their setters ask for a repaint. The row does not select itself: it reports
 * clicks, menu requests and focus, and its listener decides.
 */
#include "ui/settings/RuleListRow.h"

#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/FilledCircle.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/RoundedPanel.h"
#include "ui/toolkit/StandardSpacing.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/SymbolLabel.h"
#include "ui/toolkit/TextStyle.h"
#include "ui/toolkit/ToggleSwitch.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int circleDiameter = 10;
constexpr qreal rowCornerRadius = 6;

QFont mediumFont(const QFont& base)
{
    QFont font = base;
    font.setWeight(QFont::Medium);
    return font;
}

RoundedPanel* makeBadge(QWidget* parent)
{
    // Scales the colour's own alpha rather than replacing it: a secondary colour of alpha 0.5
    // gives a background of 0.1.
    QColor background = NamedColors::secondary(parent->palette());
    background.setAlphaF(background.alphaF() * 0.2);
    auto* badge = new RoundedPanel(4, background, parent);
    badge->setObjectName(QStringLiteral("disabledBadge"));
    // A free function has no translation context, so it borrows the one of RuleListRow.
    auto* text = new QLabel(RuleListRow::tr("Disabled"), badge);
    text->setFont(textStyleFont(TextStyle::Caption2));
    auto* layout = new QHBoxLayout(badge);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(text);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return badge;
}

SymbolLabel* makeActionLabel(
    const QString& title, const QString& systemImage, const QColor& color, const QString& name, QWidget* parent)
{
    auto* label = new SymbolLabel(title, systemImage, parent);
    label->setObjectName(name);
    label->setFont(textStyleFont(TextStyle::Caption2));
    // Only as wide as its text: the names take the room left.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    NamedColors::applyForeground(*label, color);
    return label;
}

} // namespace

// The texts start empty and nothing is hidden yet, so a subclass has to call showRule before the
// row is first shown; RuleRow does so in its constructor.
RuleListRow::RuleListRow(const QString& detailSymbol, QWidget* parent)
    : QWidget(parent)
    , m_circle(new FilledCircle(circleDiameter, NamedColors::orange(), this))
    , m_appName(new ElidedLabel(QString(), this))
    , m_badge(makeBadge(this))
    , m_detail(new ElidedLabel(QString(), this))
    , m_launchLabel(makeActionLabel(
          tr("Launch"), QStringLiteral("play.fill"), NamedColors::green(), QStringLiteral("launchLabel"), this))
    , m_quitLabel(makeActionLabel(
          tr("Quit"), QStringLiteral("stop.fill"), NamedColors::orange(), QStringLiteral("quitLabel"), this))
    , m_switch(new ToggleSwitch(this))
{
    // Strong focus accepts both Tab and a mouse press, so pressing a row focuses it, and
    // focusEntered is out before the release makes a click.
    setFocusPolicy(Qt::StrongFocus);
    m_circle->setObjectName(QStringLiteral("statusCircle"));
    m_appName->setObjectName(QStringLiteral("appName"));
    m_appName->setFont(mediumFont(font()));
    m_detail->setObjectName(QStringLiteral("detailText"));
    m_detail->setFont(textStyleFont(TextStyle::Caption));
    NamedColors::applyForeground(*m_detail, NamedColors::secondary(palette()));
    auto* symbol = new SymbolImage(detailSymbol, this);
    symbol->setObjectName(QStringLiteral("detailSymbol"));
    symbol->setFont(textStyleFont(TextStyle::Caption2));
    m_switch->setObjectName(QStringLiteral("enabledSwitch"));
    m_switch->setAccessibleName(tr("Enabled"));
    // When the switch takes the focus, the row's own focusInEvent does not run; the filter reports
    // that case.
    m_switch->installEventFilter(this);
    // Toggled, not clicked: a screen reader's toggle action does not click.
    connect(m_switch, &ToggleSwitch::toggled, this, [this](bool isOn) {
        // If the change is taken at once, showRule has already run inside this call and
        // m_isEnabledRule equals isOn, so the lines below change nothing. If not, a switch flipped
        // on for a disabled rule goes back to off, and a later showRule can still turn it on.
        switchFlipped(isOn);
        // The switch follows the stored rule: unchanged when the state did not take the change.
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(m_isEnabledRule);
    });

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addWidget(m_launchLabel);
    actions->addWidget(m_quitLabel);

    QHBoxLayout* row = rowStack(*this);
    row->addWidget(m_circle, 0, Qt::AlignVCenter);
    // The stretch of 1 gives the texts all the width left over, which pushes the action labels and
    // the switch to the far end.
    row->addLayout(detailStack({m_appName, m_badge}, {symbol, m_detail}, *this), 1);
    row->addLayout(actions);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
}

// The returned stack belongs to no widget yet: the caller must add it to a layout, which then owns
// it. `row` only serves to look up the default spacing.
QVBoxLayout*
RuleListRow::detailStack(const QList<QWidget*>& nameLine, const QList<QWidget*>& detailLine, const QWidget& row)
{
    auto* name = new QHBoxLayout;
    name->setSpacing(standardSpacing(row, Qt::Horizontal));
    auto* detail = new QHBoxLayout;
    detail->setSpacing(4);
    for (const auto& [line, widgets] : {std::pair{name, nameLine}, std::pair{detail, detailLine}}) {
        for (QWidget* widget : widgets) {
            line->addWidget(widget, 0, Qt::AlignVCenter);
        }
        // A long name gives way, not the window: the elided texts shrink before the rest.
        line->addStretch(1);
    }
    auto* stack = new QVBoxLayout;
    stack->setSpacing(2);
    stack->addLayout(name);
    stack->addLayout(detail);
    return stack;
}

// Giving the widget to the layout's constructor installs the layout, so this can be done once per
// widget: Qt does not replace a layout that is already there.
QHBoxLayout* RuleListRow::rowStack(QWidget& row)
{
    auto* layout = new QHBoxLayout(&row);
    const int sides = row.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &row);
    layout->setContentsMargins(sides, 4, sides, 4);
    layout->setSpacing(16);
    return layout;
}

// May run again on the same row: each part that depends on the rule is set anew, so nothing of the
// former rule stays.
void RuleListRow::showRule(const Look& look)
{
    m_isEnabledRule = look.isEnabled;
    QColor status = NamedColors::orange();
    // Disabled wins over connected: a disabled rule is gray even with its trigger present. An
    // enabled one is green when connected and orange while it waits.
    if (!look.isEnabled) {
        status = Qt::gray;
    } else if (look.isConnected) {
        status = NamedColors::green();
    }
    m_circle->setColor(status);
    m_appName->setText(look.appName);
    m_badge->setVisible(!look.isEnabled);
    m_detail->setText(look.detailText);
    m_launchLabel->setVisible(look.launchOnConnect);
    m_quitLabel->setVisible(look.killOnDisconnect);
    // Without the blocker, setChecked would emit toggled, and merely showing a rule would reach
    // switchFlipped as if the user had changed it.
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(look.isEnabled);

    // Empty parts are left out so that no stray comma is spoken: "Mail" with "Dock" becomes "Mail,
    // Dock", and "Mail" with an empty detail stays "Mail".
    QStringList spoken;
    for (const QString& part : {look.appName, look.detailText}) {
        if (!part.isEmpty()) {
            spoken.append(part);
        }
    }
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

void RuleListRow::setSelected(bool selected)
{
    // Leaving early also keeps assistive tools from hearing of a change that did not happen.
    if (m_isSelected == selected) {
        return;
    }
    m_isSelected = selected;
    update();
    // The bit says that the selected state changed, not what it is now. Listeners ask for the new
    // value, so m_isSelected must be set before the event goes out.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void RuleListRow::setAlternate(bool alternate)
{
    if (m_isAlternate != alternate) {
        m_isAlternate = alternate;
        update();
    }
}

// Paints in layers: alternate background, then the translucent selection over it, then the focus
// outline. The fills rely on the pen being off, so the outline, which sets one, comes last.
void RuleListRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A pen of width 1 covers half a pixel on either side of its path, so the inset keeps the
    // outline inside the row: at a width of 200 the path runs from 0.5 to 199.5.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_isAlternate) {
        painter.setBrush(palette().color(QPalette::AlternateBase));
        painter.drawRoundedRect(area, rowCornerRadius, rowCornerRadius);
    }
    if (m_isSelected) {
        QColor highlight = palette().color(QPalette::Highlight);
        // hasFocus is about the row itself. With the focus on its switch, a selected row gets the
        // weaker 0.18 and no outline.
        highlight.setAlphaF(hasFocus() ? 0.3 : 0.18);
        painter.setBrush(highlight);
        painter.drawRoundedRect(area, rowCornerRadius, rowCornerRadius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area, rowCornerRadius, rowCornerRadius);
    }
}

void RuleListRow::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button while the left one is down clears the flag, so that gesture ends
    // without a click.
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void RuleListRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs press and release of the left button on the same row; dragging off the row
    // before letting go cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Reset before the signal, so the row is at rest whatever the receivers do.
    m_pressed = false;
    if (click) {
        Q_EMIT clicked();
    }
}

// The base handler is left out on purpose: it would ignore the event and send it on to the parent
// widgets, while here it stays accepted.
void RuleListRow::contextMenuEvent(QContextMenuEvent* event)
{
    Q_EMIT contextMenuRequested(event->globalPos());
}

void RuleListRow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Both the outline and the strength of the selection depend on the focus, so gaining or losing
    // it needs a repaint.
    update();
    Q_EMIT focusEntered();
}

void RuleListRow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// Only listens: the base returns false, so the switch still handles its focus event itself.
bool RuleListRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_switch && event->type() == QEvent::FocusIn) {
        Q_EMIT focusEntered();
    }
    return QWidget::eventFilter(watched, event);
}
