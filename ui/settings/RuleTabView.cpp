/*
 * Builds a rule tab from a header, a divider and a stack showing either the list or the empty
 * state. The list's signals go to the subclass's selectBinding and deleteRules, and both add
 * buttons lead to showAddRule, which gets its sheet from the subclass's makeAddSheet. The
 * constructor lists no rules: the subclass calls showRules, which reuses rows by id, passes them
 * to the list and picks the page. Sheets are opened through openSheet, whose result may be null
 * and has to be checked.
 */
#include "ui/settings/RuleTabView.h"

#include "ui/settings/RuleListView.h"
#include "ui/settings/RulesView.h"
#include "ui/toolkit/MakeLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/StandardSpacing.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/TextStyle.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int emptySymbolSize = 48;

QFont weighted(TextStyle style, QFont::Weight weight)
{
    QFont font = textStyleFont(style);
    font.setWeight(weight);
    return font;
}

QLabel* makeText(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps QLabel from guessing at markup, so a "<" in a text shows as typed; line
    // breaks still work.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace

RuleTabView::RuleTabView(const ViewEnvironment& environment, const Texts& texts, QWidget* parent)
    : QWidget(parent), m_environment(environment), m_list(new RuleListView(this))
{
    if (!texts.listIdentifier.isEmpty()) {
        m_list->setObjectName(texts.listIdentifier);
    }
    // The name goes on the inner widget that RuleListView marks as the list, not on the scroll
    // area around it.
    m_list->widget()->setAccessibleName(texts.listName);
    // The handlers are pure virtual at this level. The lambdas call them only on user input, when
    // the subclass is fully constructed.
    connect(m_list, &RuleListView::rowClicked, this, [this](int position) { selectBinding(position); });
    connect(
        m_list, &RuleListView::deleteRequested, this, [this](const QList<int>& positions) { deleteRules(positions); });

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    m_emptyState = makeEmptyState(texts);
    m_content = new QStackedLayout;
    // A stacked layout makes its first widget current, so the empty state shows until
    // showListOrEmptyState is called.
    m_content->addWidget(m_emptyState);
    m_content->addWidget(m_list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader(texts));
    layout->addWidget(divider);
    // The stretch gives the page all the height that the header and divider leave.
    layout->addLayout(m_content, 1);
}

QWidget* RuleTabView::makeHeader(const Texts& texts)
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("rulesHeader"));
    auto* title = makeText(texts.title, weighted(TextStyle::Title2, QFont::DemiBold), header);
    title->setObjectName(QStringLiteral("rulesTitle"));
    // Set here for titleLine, so a subclass can use it as soon as the base constructor is done.
    m_titleLine = new QHBoxLayout;
    m_titleLine->setSpacing(8);
    m_titleLine->addWidget(title);
    // A widget appended later lands behind this stretch, at the far end. To stand right beside the
    // title it has to be inserted at index 1.
    m_titleLine->addStretch();
    auto* subtitle = makeText(texts.subtitle, textStyleFont(TextStyle::Caption), header);
    subtitle->setObjectName(QStringLiteral("rulesSubtitle"));
    NamedColors::applyForeground(*subtitle, NamedColors::secondary(palette()));

    auto* titles = new QVBoxLayout;
    titles->setSpacing(standardSpacing(*this, Qt::Vertical));
    titles->addLayout(m_titleLine);
    titles->addWidget(subtitle);

    auto* addButton = RulesView::makeAddRuleButton(header);
    addButton->setObjectName(texts.addButtonIdentifier);
    connect(addButton, &QPushButton::clicked, this, &RuleTabView::showAddRule);

    auto* layout = new QHBoxLayout(header);
    // The padding follows the style, with 8 more above: a left margin of 9 gives 17 on top and 9
    // on the other sides.
    const int padding = style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this);
    layout->setContentsMargins(padding, padding + 8, padding, padding);
    layout->setSpacing(standardSpacing(*this, Qt::Horizontal));
    layout->addLayout(titles, 1);
    layout->addWidget(addButton, 0, Qt::AlignVCenter);
    return header;
}

QWidget* RuleTabView::makeEmptyState(const Texts& texts)
{
    auto* empty = new QWidget(this);
    empty->setObjectName(texts.emptyStateIdentifier);
    auto* symbol = new SymbolImage(texts.emptyStateSymbol, empty);
    symbol->setObjectName(QStringLiteral("emptyStateSymbol"));
    // Starts from the symbol's own font and changes only its size, in pixels, so it does not
    // follow a text style.
    QFont symbolFont = symbol->font();
    symbolFont.setPixelSize(emptySymbolSize);
    symbol->setFont(symbolFont);
    symbol->setColor(NamedColors::secondary(palette()));
    auto* title = makeText(texts.emptyTitle, weighted(TextStyle::Title3, QFont::Medium), empty);
    title->setObjectName(texts.emptyTitleIdentifier);
    auto* caption = makeText(texts.emptyCaption, textStyleFont(TextStyle::Caption), empty);
    caption->setObjectName(QStringLiteral("emptyStateCaption"));
    caption->setAlignment(Qt::AlignHCenter);
    NamedColors::applyForeground(*caption, NamedColors::secondary(palette()));
    auto* button = new QPushButton(empty);
    button->setObjectName(texts.firstRuleButtonIdentifier);
    button->setDefault(true);
    makeLabel(*button, texts.firstRuleButtonTitle, QStringLiteral("plus"));
    connect(button, &QPushButton::clicked, this, &RuleTabView::showAddRule);

    auto* layout = new QVBoxLayout(empty);
    layout->setSpacing(16);
    // This stretch and its equal below keep the group in the vertical middle.
    layout->addStretch();
    // The casts give the braced list a single element type; with the differing pointer types it
    // could not be deduced.
    for (QWidget* widget : {static_cast<QWidget*>(symbol),
                            static_cast<QWidget*>(title),
                            static_cast<QWidget*>(caption),
                            static_cast<QWidget*>(button)}) {
        layout->addWidget(widget, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
    return empty;
}

void RuleTabView::showListOrEmptyState(bool isEmpty)
{
    m_content->setCurrentWidget(isEmpty ? m_emptyState : static_cast<QWidget*>(m_list));
}

// The tab is only the host here: the sheet becomes a child of the window around it, so tabs in the
// same window share the limit of one sheet.
QDialog* RuleTabView::openSheet(const std::function<QDialog*(QWidget* parent)>& makeSheet)
{
    return RulesView::addSheet(*this, makeSheet);
}

void RuleTabView::showAddRule()
{
    // Null means a sheet is already open. m_addSheet is then left alone, since clearing it would
    // make isShowingAddRule false while the add sheet may still be up. As a QPointer it empties
    // itself once the closed sheet is deleted.
    QDialog* sheet = openSheet([this](QWidget* parent) { return makeAddSheet(parent); });
    if (sheet) {
        m_addSheet = sheet;
    }
}
