/*
 * Lays out the sheet shared by the stored-rule editors and moves values between its controls and
 * the rule. The constructor only keeps the seed values; build() then creates the sections,
 * connects the shared state and calls refresh(), which colours and enables what the sections left
 * blank. Edits stay in the switches, the shortcuts view and m_forceQuitTimeout until saveChanges()
 * collects them with behavior() and passes them to the subclass. Deletion and the manual actions
 * also go through subclass hooks, so this code knows nothing of how a rule is kept.
 */
#include "ui/editors/RuleEditSheet.h"

#include "core/state/AppState.h"
#include "platform/MainQueue.h"
#include "platform/Workspace.h"
#include "ui/editors/SheetPieces.h"
#include "ui/editors/SheetText.h"
#include "ui/editors/ShortcutConfigurationView.h"
#include "ui/editors/SwitchRow.h"
#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/MakeLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/RoundedPanel.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The slider runs from 0.5 s to 10 s in steps of 0.5 s, one integer a step.
constexpr double timeoutStep = 0.5;
// The captions at the ends of the slider, "0.5s" and "10s", are written out in makeTimeoutBlock();
// change them together with these bounds or the step.
constexpr int timeoutMinimumStep = 1;
constexpr int timeoutMaximumStep = 20;

// Scales the alpha the secondary colour already has instead of replacing it: an alpha of 0.5 with
// an opacity of 0.1 gives 0.05.
QColor backgroundTint(const QWidget& widget, qreal opacity)
{
    QColor color = NamedColors::secondary(widget.palette());
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// Installs the layout on the widget, which then owns it. The margins start at zero, and callers
// that need padding set it afterwards.
QVBoxLayout* stackOf(QWidget* widget, int spacing)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// No control exists yet when this returns, and the trigger hooks are pure virtual here, so nothing
// may call refresh() or behavior() before the subclass has run build(). The stored behaviour is
// copied into m_seed, while the timeout gets its own member because it is edited apart from the
// slider.
RuleEditSheet::RuleEditSheet(const ViewEnvironment& environment,
                             const Behavior& stored,
                             QString appBundleIdentifier,
                             QString appPath,
                             QString appName,
                             TriggerTexts texts,
                             QWidget* parent)
    : QDialog(parent)
    , m_environment(environment)
    , m_appBundleIdentifier(std::move(appBundleIdentifier))
    , m_appPath(std::move(appPath))
    , m_appName(std::move(appName))
    , m_texts(std::move(texts))
    , m_forceQuitTimeout(stored.forceQuitTimeout)
    , m_seed(stored)
{
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);
    setWindowTitle(m_texts.sheetTitle);
}

// The order matters: the sections create the widgets that refresh() writes to through plain
// pointers, so the signals are connected and the first refresh() runs only after the last section
// exists. The subclass must also have made whatever its showTriggerState() touches before it calls
// this.
void RuleEditSheet::build(QWidget* triggerSection)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->addWidget(SheetText::make(m_texts.sheetTitle, TextStyle::Title2, this, QFont::DemiBold));
    header->addStretch();
    header->addWidget(makeCloseButton(*this));
    root->addLayout(header);
    root->addWidget(SheetText::divider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always present keeps the content width constant while the timeout block
    // appears and disappears.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(scroll);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(24);
    stack->addWidget(makeStatusStrip());
    stack->addWidget(SheetText::divider(content));
    // Adding the section to the layout makes it a child of the content widget, whatever parent the
    // subclass gave it.
    stack->addWidget(triggerSection);
    stack->addWidget(makeApplicationSection());
    stack->addWidget(SheetText::divider(content));
    stack->addWidget(makeBehaviorSection());
    stack->addWidget(SheetText::divider(content));
    stack->addWidget(makeShortcutsSection());
    stack->addWidget(SheetText::divider(content));
    stack->addWidget(makeManualActionsSection());
    stack->addWidget(SheetText::divider(content));
    stack->addWidget(makeDangerZone());
    // Spare height collects below the last section instead of spreading the sections apart.
    stack->addStretch();
    scroll->setWidget(content);
    root->addWidget(scroll, 1);

    root->addWidget(SheetText::divider(this));
    root->addWidget(makeFooter());

    // Whatever the state publishes draws the sheet again, and with it the running state.
    AppState& state = m_environment.appState;
    // The braced list deduces a single type, so a signal added here must have the same signature
    // as the others. One with different parameters needs its own connect().
    for (auto signal : {&AppState::connectedDevicesChanged,
                        &AppState::bindingsChanged,
                        &AppState::isMonitoringChanged,
                        &AppState::currentWiFiNetworkChanged,
                        &AppState::wifiBindingsChanged,
                        &AppState::isWiFiMonitoringChanged}) {
        connect(&state, signal, this, &RuleEditSheet::refresh);
    }
    // The card statuses and the timeout value were created with empty texts; this first pass fills
    // them in.
    refresh();
}

// Two cards with an arrow between them: the trigger on the left, the application on the right.
// Only the fixed parts are set here; refresh() writes the status texts and the colours.
QWidget* RuleEditSheet::makeStatusStrip()
{
    auto* strip = new QWidget(this);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    // The last two parameters are references to member pointers, so each call also stores the
    // symbol and status label it creates, where refresh() finds them.
    auto makeCard = [this,
                     strip](const QString& symbolName, const QString& label, SymbolImage*& symbol, QLabel*& status) {
        auto* card = new RoundedPanel(12, backgroundTint(*this, 0.1), strip);
        auto* stack = stackOf(card, 8);
        stack->setContentsMargins(12, 12, 12, 12);
        symbol = new SymbolImage(symbolName, card);
        symbol->setFont(textStyleFont(TextStyle::Title));
        stack->addWidget(symbol, 0, Qt::AlignHCenter);
        stack->addWidget(SheetText::make(label, TextStyle::Caption, card, QFont::Normal, true), 0, Qt::AlignHCenter);
        status = SheetText::make(QString(), TextStyle::Caption, card, QFont::Medium);
        stack->addWidget(status, 0, Qt::AlignHCenter);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return card;
    };
    // Both cards have stretch 1 and share the width left over by the arrow equally.
    layout->addWidget(makeCard(m_texts.cardSymbol, m_texts.cardLabel, m_triggerCardSymbol, m_triggerCardStatus), 1);
    auto* arrow = new SymbolImage(QStringLiteral("arrow.right"), strip);
    arrow->setColor(NamedColors::secondary(palette()));
    layout->addWidget(arrow);
    layout->addWidget(makeCard(QStringLiteral("app"), tr("Application"), m_appCardSymbol, m_appCardStatus), 1);
    return strip;
}

// Looks the application up once, while the sheet is built; refresh() does not touch this section.
// A rule with an empty identifier skips the lookup, and both that case and an application that is
// not found show the generic symbol in place of the icon.
QWidget* RuleEditSheet::makeApplicationSection()
{
    auto* section = new QWidget(this);
    auto* stack = stackOf(section, 8);
    stack->addWidget(SheetText::heading(tr("Application"), section));
    auto* card = new RoundedPanel(8, backgroundTint(*this, 0.1), section);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    const std::optional<QString> path = m_appBundleIdentifier.isEmpty()
        ? std::nullopt
        : m_environment.workspace.urlForApplication(m_appBundleIdentifier);
    if (path) {
        auto* icon = new QLabel(card);
        icon->setPixmap(m_environment.workspace.icon(*path).pixmap(32, 32));
        icon->setFixedSize(32, 32);
        row->addWidget(icon);
    } else {
        auto* symbol = new SymbolImage(QStringLiteral("app"), card);
        symbol->setFont(textStyleFont(TextStyle::Title));
        row->addWidget(symbol);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(SheetText::line(m_appName, TextStyle::Body, card, QFont::Medium));
    texts->addWidget(SheetText::line(m_appBundleIdentifier, TextStyle::Caption, card, QFont::Normal, true));
    row->addLayout(texts);
    row->addStretch();
    stack->addWidget(card);
    return section;
}

// Seeds the four switches from the stored rule and puts the timeout block below them. Each toggle
// leads to refresh(), because the quit and force-quit switches decide what else can be edited.
QWidget* RuleEditSheet::makeBehaviorSection()
{
    auto* section = new QWidget(this);
    auto* stack = stackOf(section, 12);
    stack->addWidget(SheetText::heading(tr("Behavior"), section));
    auto addSwitch = [this, section, stack](const QString& title, const QString& caption, bool value) {
        auto* toggle = new ToggleSwitch;
        // Set before the connection below. The other way round, a rule stored as enabled could
        // call refresh() from the first switch, while m_quitSwitch and m_forceQuitSwitch are still
        // null.
        toggle->setChecked(value);
        stack->addWidget(makeSwitchRow(title, caption, toggle, section));
        connect(toggle, &ToggleSwitch::toggled, this, &RuleEditSheet::refresh);
        return toggle;
    };
    m_enabledSwitch = addSwitch(tr("Rule Enabled"), tr("Turn off to temporarily disable this rule"), m_seed.isEnabled);
    m_launchSwitch = addSwitch(m_texts.launchTitle, m_texts.launchCaption, m_seed.launchOnConnect);
    m_quitSwitch = addSwitch(m_texts.quitTitle, m_texts.quitCaption, m_seed.killOnDisconnect);
    m_forceQuitSwitch = addSwitch(tr("Allow force quit"),
                                  tr("Force quit the app if it doesn't respond to a graceful quit request"),
                                  m_seed.forceQuitAllowed);
    stack->addWidget(makeTimeoutBlock());
    return section;
}

// Keeps the timeout in seconds in m_forceQuitTimeout and uses the slider only as a way to change
// it. The whole block is one widget so that refresh() can show or hide it with a single call.
QWidget* RuleEditSheet::makeTimeoutBlock()
{
    m_timeoutBlock = new QWidget(this);
    auto* stack = stackOf(m_timeoutBlock, 8);
    stack->setContentsMargins(20, 4, 0, 0);

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(
        SheetText::make(tr("Force quit timeout"), TextStyle::Caption, m_timeoutBlock, QFont::Normal, true));
    valueRow->addStretch();
    m_timeoutValue = SheetText::make(QString(), TextStyle::Caption, m_timeoutBlock, QFont::Normal, true);
    QFont digits = m_timeoutValue->font();
    // Digits of equal width keep the text from shifting while the slider is dragged.
    digits.setFamilies({QStringLiteral("monospace")});
    digits.setStyleHint(QFont::Monospace);
    m_timeoutValue->setFont(digits);
    valueRow->addWidget(m_timeoutValue);
    stack->addLayout(valueRow);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(
        SheetText::make(QStringLiteral("0.5s"), TextStyle::Caption2, m_timeoutBlock, QFont::Normal, true));
    m_timeoutSlider = new QSlider(Qt::Horizontal, m_timeoutBlock);
    m_timeoutSlider->setRange(timeoutMinimumStep, timeoutMaximumStep);
    m_timeoutSlider->setSingleStep(1);
    m_timeoutSlider->setPageStep(1);
    m_timeoutSlider->setAccessibleName(tr("Force Quit Timeout"));
    {
        // A stored value off the scale stays as it is until the slider moves.
        const QSignalBlocker quiet(m_timeoutSlider);
        // A stored 2.5 gives step 5. A stored 2.3 gives 4.6, rounded to step 5, and a stored 30
        // gives 60, which the slider limits to 20. In the last two cases the handle only
        // approximates the value, and m_forceQuitTimeout still holds 2.3 or 30.
        m_timeoutSlider->setValue(static_cast<int>(std::lround(m_forceQuitTimeout / timeoutStep)));
    }
    connect(m_timeoutSlider, &QSlider::valueChanged, this, [this](int step) {
        // From here on the value lies on the scale: step 7 becomes 3.5 seconds.
        m_forceQuitTimeout = step * timeoutStep;
        refresh();
    });
    sliderRow->addWidget(m_timeoutSlider, 1);
    sliderRow->addWidget(
        SheetText::make(QStringLiteral("10s"), TextStyle::Caption2, m_timeoutBlock, QFont::Normal, true));
    stack->addLayout(sliderRow);

    auto* note = SheetText::make(tr("How long to wait before forcing the app to quit"),
                                 TextStyle::Caption2,
                                 m_timeoutBlock,
                                 QFont::Normal,
                                 true);
    note->setWordWrap(true);
    stack->addWidget(note);
    return m_timeoutBlock;
}

QWidget* RuleEditSheet::makeShortcutsSection()
{
    auto* section = new QWidget(this);
    auto* stack = stackOf(section, 12);
    stack->addWidget(SheetText::heading(tr("Shortcuts"), section));
    m_shortcutsView = new ShortcutConfigurationView(m_environment, section);
    // The view holds the edited lists from now on, and behavior() reads them back from it. m_seed
    // itself is never updated.
    m_shortcutsView->setShortcuts(m_seed.shortcuts);
    stack->addWidget(m_shortcutsView);
    return section;
}

QWidget* RuleEditSheet::makeManualActionsSection()
{
    auto* section = new QWidget(this);
    auto* stack = stackOf(section, 12);
    stack->addWidget(SheetText::heading(tr("Manual Actions"), section));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_launchButton = new QPushButton(section);
    makeLabel(*m_launchButton, tr("Launch App"), QStringLiteral("play.fill"));
    // The task is requested at the press, not when the button is made, so it reflects what the
    // subclass returns at that moment.
    connect(m_launchButton, &QPushButton::clicked, this, [this] { runManualAction(launchTask()); });
    m_quitButton = new QPushButton(section);
    makeLabel(*m_quitButton, tr("Quit App"), QStringLiteral("stop.fill"));
    connect(m_quitButton, &QPushButton::clicked, this, [this] { runManualAction(quitTask()); });
    buttons->addWidget(m_launchButton);
    buttons->addWidget(m_quitButton);
    buttons->addStretch();
    stack->addLayout(buttons);
    return section;
}

// The button needs no member, as refresh() never changes it. A press only opens the confirmation.
QWidget* RuleEditSheet::makeDangerZone()
{
    auto* section = new QWidget(this);
    auto* stack = stackOf(section, 8);
    auto* heading = SheetText::heading(tr("Danger Zone"), section);
    NamedColors::applyForeground(*heading, NamedColors::red());
    stack->addWidget(heading);
    auto* deleteButton = new QPushButton(section);
    NamedColors::applyForeground(*deleteButton, NamedColors::red());
    makeLabel(*deleteButton, tr("Delete Rule"), QStringLiteral("trash"));
    connect(deleteButton, &QPushButton::clicked, this, &RuleEditSheet::requestDelete);
    stack->addWidget(deleteButton, 0, Qt::AlignLeft);
    return section;
}

QWidget* RuleEditSheet::makeFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(12, 12, 12, 12);
    auto* cancel = new QPushButton(tr("Cancel"), footer);
    // Nothing has to be undone: the edits live in the sheet's own controls and members until
    // saveChanges() runs.
    connect(cancel, &QPushButton::clicked, this, [this] { dismissSheet(*this); });
    auto* save = new QPushButton(tr("Save Changes"), footer);
    // Return triggers the default button of a dialog, so it saves the changes.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &RuleEditSheet::saveChanges);
    row->addWidget(cancel);
    row->addStretch();
    row->addWidget(save);
    return footer;
}

// The values are matched to the fields of Behavior by position. The first four are all bool, so
// swapping two of them would compile and save the wrong switches. The timeout comes from the
// member and not from the slider, which lets a stored value off the scale, such as 30, survive a
// save that changes something else.
RuleEditSheet::Behavior RuleEditSheet::behavior() const
{
    return Behavior{
        m_enabledSwitch->isChecked(),
        m_launchSwitch->isChecked(),
        m_quitSwitch->isChecked(),
        m_forceQuitSwitch->isChecked(),
        m_forceQuitTimeout,
        m_shortcutsView->shortcuts(),
    };
}

QString RuleEditSheet::timeoutText(double seconds)
{
    return QString::asprintf("%.1f", seconds) + u's';
}

bool RuleEditSheet::isApplicationRunning() const
{
    // A rule without an application has nothing that could be running.
    return !m_appBundleIdentifier.isEmpty()
        && !m_environment.workspace.runningApplications(m_appBundleIdentifier, m_appPath).isEmpty();
}

// Writes only looks, texts and enabled states, never a switch's value or m_forceQuitTimeout. That
// is why it can run on any change of the shared state without losing unsaved edits, and why it
// does not set itself off again through the toggled signals.
void RuleEditSheet::refresh()
{
    const bool connected = isTriggerConnected();
    const QColor secondary = NamedColors::secondary(palette());
    m_triggerCardSymbol->setColor(connected ? NamedColors::green() : secondary);
    m_triggerCardStatus->setText(connected ? m_texts.connectedStatus : m_texts.disconnectedStatus);
    NamedColors::applyForeground(*m_triggerCardStatus, connected ? NamedColors::green() : secondary);
    // The subclass gets the same answer the card has just used, so the two places cannot disagree
    // within one pass.
    showTriggerState(connected);

    const bool running = isApplicationRunning();
    m_appCardSymbol->setColor(running ? NamedColors::green() : secondary);
    m_appCardStatus->setText(running ? tr("Running") : tr("Stopped"));
    NamedColors::applyForeground(*m_appCardStatus, running ? NamedColors::green() : secondary);
    // Exactly one of the two manual actions is available at a time.
    m_launchButton->setEnabled(!running);
    m_quitButton->setEnabled(running);

    // Disabling the force-quit switch keeps its value: it is saved as shown.
    m_forceQuitSwitch->setEnabled(m_quitSwitch->isChecked());
    // Both switches count. With quitting off and force quit still checked, the block is hidden,
    // yet behavior() goes on returning the checked force quit and the timeout.
    m_timeoutBlock->setVisible(m_quitSwitch->isChecked() && m_forceQuitSwitch->isChecked());
    m_timeoutValue->setText(timeoutText(m_forceQuitTimeout));
}

void RuleEditSheet::saveChanges()
{
    // The values are handed over as they stand, without a check, and before accept() closes the
    // sheet.
    saveEditedRule(behavior());
    accept();
}

// Asks before deleting without blocking: open() returns at once and the answer arrives through
// buttonClicked. The alert deletes itself when it closes, and as a child of the sheet it also goes
// when the sheet does.
void RuleEditSheet::requestDelete()
{
    auto* alert =
        new QMessageBox(QMessageBox::Warning, tr("Delete Rule?"), m_texts.deleteMessage, QMessageBox::NoButton, this);
    // Keeps markup characters in the message literal instead of letting Qt detect rich text.
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // A stray Return keeps the rule: Cancel is the default.
    alert->setDefaultButton(alert->addButton(tr("Cancel"), QMessageBox::RejectRole));
    QPushButton* confirm = alert->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    NamedColors::applyForeground(*confirm, NamedColors::red());
    // The button belongs to the alert, so the handler holds a guarded pointer, which turns null if
    // the button is destroyed first.
    QPointer<QPushButton> confirmButton(confirm);
    connect(alert, &QMessageBox::buttonClicked, this, [this, confirmButton](QAbstractButton* button) {
        // Any other button, such as Cancel, falls through and leaves both the rule and the sheet
        // as they were.
        if (button == confirmButton) {
            deleteStoredRule();
            // Closes the sheet without saveEditedRule(), so pending edits are dropped with the
            // rule.
            accept();
        }
    });
    alert->open();
}

void RuleEditSheet::runManualAction(std::function<void()> task)
{
    // Started and not awaited: the press returns at once, and the task runs on its own.
    m_environment.mainQueue.async(std::move(task));
}
