/*
 * Builds the frame of a sheet that adds a rule and keeps its save button in step with the input.
 * The constructor lays out the header, the scrolled sections and the footer; the subclass then
 * puts its trigger section on top. Edits to the application or the shortcuts lead to
 * refreshSaveButton(), which asks canSave(). Saving is the subclass's saveRule(), reached by a
 * click or the Return key. The show and hide events share one flag, so the application scan runs
 * once per presentation.
 */
#include "ui/editors/AddRuleSheet.h"

#include "ui/editors/ApplicationSection.h"
#include "ui/editors/SheetLayout.h"
#include "ui/editors/SheetPieces.h"
#include "ui/editors/SheetText.h"
#include "ui/editors/ShortcutConfigurationView.h"
#include "ui/editors/SwitchRow.h"
#include "ui/toolkit/StandardSpacing.h"
#include "ui/toolkit/TextStyle.h"
#include "ui/toolkit/ToggleSwitch.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The row has no parent yet; the layout it is added to takes ownership. The sheet serves only to
// work out the spacing.
QHBoxLayout* makePaddedRow(QWidget& sheet)
{
    auto* row = new QHBoxLayout;
    const int padding = SheetLayout::defaultPadding;
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(standardSpacing(sheet, Qt::Horizontal));
    return row;
}

} // namespace

// m_environment is handed to the child views in this list, so the class must declare it before
// them. hasTrigger() is still pure virtual while this constructor runs, so nothing in here may
// call canSave() or refreshSaveButton().
AddRuleSheet::AddRuleSheet(const ViewEnvironment& environment, const Texts& texts, QWidget* parent)
    : QDialog(parent)
    , m_environment(environment)
    , m_sections(new QVBoxLayout)
    , m_scrollArea(new QScrollArea(this))
    , m_applications(new ApplicationSection(m_environment, this))
    , m_launchToggle(new ToggleSwitch(this))
    , m_quitToggle(new ToggleSwitch(this))
    , m_shortcutEditor(new ShortcutConfigurationView(m_environment, this))
{
    setWindowTitle(texts.title);
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);

    auto* content = new QWidget(m_scrollArea);
    content->setObjectName(QStringLiteral("sheetContent"));
    // Set before the sections are filled: widgets made with the sheet as parent, such as the two
    // switches, move to this content widget when their layout is added.
    content->setLayout(m_sections);
    const int padding = SheetLayout::defaultPadding;
    m_sections->setContentsMargins(padding, padding, padding, padding);
    m_sections->setSpacing(SheetLayout::sectionSpacing);
    // This divider ends up below the trigger's section, which the subclass inserts above it later.
    m_sections->addWidget(SheetText::divider(content));
    m_sections->addWidget(m_applications);
    m_sections->addWidget(SheetText::divider(content));
    m_sections->addLayout(makeBehaviorSection(texts));
    m_sections->addWidget(SheetText::divider(content));
    auto* shortcutSection = SheetLayout::makeSection(
        SheetLayout::makeSectionTitle(tr("Shortcuts (Optional)"), QStringLiteral("4.circle.fill"), content));
    shortcutSection->addWidget(m_shortcutEditor);
    m_sections->addLayout(shortcutSection);
    m_sections->addStretch();

    m_scrollArea->setWidget(content);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addLayout(makeHeader(texts.title));
    root->addWidget(SheetText::divider(this));
    root->addWidget(m_scrollArea, 1);
    root->addWidget(SheetText::divider(this));
    root->addLayout(makeFooter());

    // Connected only after makeFooter() has created m_saveButton, which refreshSaveButton() uses
    // without a null check.
    connect(m_applications, &ApplicationSection::selectedAppChanged, this, &AddRuleSheet::refreshSaveButton);
    connect(m_shortcutEditor, &ShortcutConfigurationView::shortcutsChanged, this, &AddRuleSheet::refreshSaveButton);

    // Return is "Add Rule" wherever the focus is, except on a focused button, which takes it as
    // its own press as everywhere on the desktop (Return on a focused Cancel cancels).
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Key_Enter is the keypad's key. A shortcut takes the key before the focused widget sees
        // it, so addRuleFromKeyboard() has to press a focused button itself.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &AddRuleSheet::addRuleFromKeyboard);
    }
}

void AddRuleSheet::setTriggerSection(QLayout* section)
{
    m_sections->insertLayout(0, section);
}

void AddRuleSheet::setScrollAreaName(const QString& name)
{
    m_scrollArea->setObjectName(name);
}

QLayout* AddRuleSheet::makeHeader(const QString& title)
{
    auto* text = new QLabel(title, this);
    text->setObjectName(QStringLiteral("sheetTitle"));
    QFont font = textStyleFont(TextStyle::Title2);
    font.setWeight(QFont::DemiBold);
    text->setFont(font);

    auto* header = makePaddedRow(*this);
    header->addWidget(text, 0, Qt::AlignVCenter);
    header->addStretch();
    header->addWidget(makeCloseButton(*this), 0, Qt::AlignVCenter);
    return header;
}

QLayout* AddRuleSheet::makeBehaviorSection(const Texts& texts)
{
    m_launchToggle->setObjectName(QStringLiteral("LaunchOnConnectToggle"));
    m_launchToggle->setChecked(true);
    m_quitToggle->setObjectName(QStringLiteral("QuitOnDisconnectToggle"));
    m_quitToggle->setChecked(true);

    auto* section = SheetLayout::makeSection(
        SheetLayout::makeSectionTitle(tr("Configure Behavior"), QStringLiteral("3.circle.fill"), this));
    section->addWidget(makeSwitchRow(texts.launch.title, texts.launch.caption, m_launchToggle, this));
    section->addWidget(makeSwitchRow(texts.quit.title, texts.quit.caption, m_quitToggle, this));
    return section;
}

QLayout* AddRuleSheet::makeFooter()
{
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // Push buttons in a dialog are auto-default, so a focused Cancel would otherwise take over as
    // the default button from Add Rule.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { dismissSheet(*this); });

    m_saveButton = new QPushButton(tr("Add Rule"), this);
    m_saveButton->setObjectName(QStringLiteral("SaveRuleButton"));
    m_saveButton->setDefault(true);
    // Stays off until the subclass, once its trigger section is in place, calls
    // refreshSaveButton().
    m_saveButton->setEnabled(false);
    connect(m_saveButton, &QPushButton::clicked, this, &AddRuleSheet::saveRule);

    auto* footer = makePaddedRow(*this);
    footer->addWidget(cancel);
    footer->addStretch();
    footer->addWidget(m_saveButton);
    return footer;
}

// When another push button of this sheet has the focus, that button is clicked, or nothing happens
// if it is disabled; the rule is not saved in either case. Any other focus, including a widget
// that is not a QPushButton and so gives null in the cast, saves the rule if the save button is
// enabled.
void AddRuleSheet::addRuleFromKeyboard()
{
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (focused && focused != m_saveButton && isAncestorOf(focused)) {
        if (focused->isEnabled()) {
            focused->click();
        }
        return;
    }
    if (m_saveButton->isEnabled()) {
        saveRule();
    }
}

void AddRuleSheet::refreshSaveButton()
{
    m_saveButton->setEnabled(canSave());
}

bool AddRuleSheet::hasAppOrShortcuts() const
{
    const ShortcutConfiguration chosen = m_shortcutEditor->shortcuts();
    return m_applications->selectedApp().has_value() || !chosen.shortcutsOnConnect.isEmpty()
        || !chosen.shortcutsOnDisconnect.isEmpty();
}

// This getter and the three below serve fillNewRule(), a template in the header, where the section
// and switch classes are only forward-declared.
std::optional<ApplicationInfo> AddRuleSheet::chosenApp() const
{
    return m_applications->selectedApp();
}

bool AddRuleSheet::launchOnConnect() const
{
    return m_launchToggle->isChecked();
}

bool AddRuleSheet::killOnDisconnect() const
{
    return m_quitToggle->isChecked();
}

ShortcutConfiguration AddRuleSheet::shortcuts() const
{
    return m_shortcutEditor->shortcuts();
}

// Restoring a minimised window also sends a show event, but m_appeared is still set then, so the
// scan does not start again.
void AddRuleSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_appeared) {
        return;
    }
    m_appeared = true;
    m_applications->loadApplications();
    onAppear();
}

void AddRuleSheet::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A sheet shown again is a new presentation; minimising the window is not.
    if (!event->spontaneous()) {
        m_appeared = false;
    }
}
