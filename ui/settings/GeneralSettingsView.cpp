/*
 * Builds a scrolling form whose sections are filled by the private add methods with the help of
 * the small functions below. Each switch is seeded from the stored settings and then drives one
 * change handler, which stores the new value before any further effect: a queued job for the
 * monitoring flags, a direct call for the login item. Nothing flows back, so a setting changed
 * elsewhere does not move a switch already built.
 */
#include "ui/settings/GeneralSettingsView.h"

#include "core/state/AppState.h"
#include "core/storage/BindingPersisting.h"
#include "core/support/Console.h"
#include "platform/LoginItemService.h"
#include "platform/MainQueue.h"
#include "ui/toolkit/MakeLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/TextStyle.h"
#include "ui/toolkit/ToggleSwitch.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A titled group of the form; its rows go into the returned layout.
QVBoxLayout& addSection(QVBoxLayout& form, const QString& title, const QString& identifier)
{
    // A group box reads "&" as the mark of a shortcut key; the title shows it as written.
    auto* section = new QGroupBox(QString(title).replace(u'&', QStringLiteral("&&")), form.parentWidget());
    section->setObjectName(identifier);
    form.addWidget(section);
    // The new layout installs itself on the group box, which owns it, so the reference stays valid
    // as long as the box does and sectionWidget can find the box again. The form layout must
    // already sit on a widget, as that widget becomes the box's parent.
    return *new QVBoxLayout(section);
}

QLabel* makeText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Titles and values appear exactly as given, even when a value looks like markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* sectionWidget(QVBoxLayout& section)
{
    return section.parentWidget();
}

void addCaption(QVBoxLayout& section, const QString& text)
{
    QLabel* caption = makeText(text, sectionWidget(section));
    caption->setFont(textStyleFont(TextStyle::Caption));
    // Wrapping lets the long explanations follow the form's width instead of forcing the form to
    // be as wide as the text.
    caption->setWordWrap(true);
    NamedColors::applyForeground(*caption, NamedColors::secondary(caption->palette()));
    section.addWidget(caption);
}

// A title with its value at the far end, in the secondary colour and shown as stored.
void addValueRow(QVBoxLayout& section, const QString& title, const QString& value, const QString& identifier)
{
    auto* row = new QHBoxLayout;
    row->addWidget(makeText(title, sectionWidget(section)));
    row->addStretch();
    QLabel* valueLabel = makeText(value, sectionWidget(section));
    valueLabel->setObjectName(identifier);
    NamedColors::applyForeground(*valueLabel, NamedColors::secondary(valueLabel->palette()));
    row->addWidget(valueLabel);
    section.addLayout(row);
}

// The link's destination; none when the build names no address a link can be made of.
QUrl supportUrl(const QString& address)
{
    // Blanks around the address are dropped, and one made of blanks alone counts as none. Each
    // failure returns an empty QUrl, which is not valid, so the caller needs to test only isValid.
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const QUrl url(QStringLiteral("mailto:") + trimmed);
    return url.isValid() ? url : QUrl();
}

} // namespace

GeneralSettingsView::GeneralSettingsView(const ViewEnvironment& environment, QWidget* parent)
    : GeneralSettingsView(environment, BundleInfo::main(), parent)
{ }

GeneralSettingsView::GeneralSettingsView(const ViewEnvironment& environment, const BundleInfo& bundle, QWidget* parent)
    : QWidget(parent), m_environment(environment)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Like a grouped form, the tab scrolls when the window is smaller than its content.
    auto* scrollArea = new QScrollArea(this);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // The form follows the width of the viewport, which the captions need in order to wrap.
    scrollArea->setWidgetResizable(true);
    layout->addWidget(scrollArea);

    auto* form = new QWidget(scrollArea);
    // Set on the form before any section is added, since addSection takes the parent of its group
    // boxes from this layout.
    auto* formLayout = new QVBoxLayout(form);
    addStartupSection(*formLayout);
    addMonitoringSection(*formLayout);
    addAboutSection(*formLayout, bundle);
    // The Help section is left out altogether when no valid link results, so the form then ends
    // with About.
    if (const QUrl url = supportUrl(bundle.supportAddress); url.isValid()) {
        addHelpSection(*formLayout, url);
    }
    formLayout->addStretch();
    scrollArea->setWidget(form);
}

void GeneralSettingsView::addStartupSection(QVBoxLayout& form)
{
    QVBoxLayout& section = addSection(form, tr("Startup & Notifications"), QStringLiteral("StartupSection"));
    const BindingPersisting& settings = m_environment.persistence;
    addSwitch(section,
              tr("Launch at Login"),
              QStringLiteral("LaunchAtLoginToggle"),
              settings.launchAtLogin(),
              &GeneralSettingsView::launchAtLoginChanged);
    addSwitch(section,
              tr("Show Notifications"),
              QStringLiteral("ShowNotificationsToggle"),
              settings.showNotifications(),
              &GeneralSettingsView::showNotificationsChanged);
}

void GeneralSettingsView::addMonitoringSection(QVBoxLayout& form)
{
    QVBoxLayout& section = addSection(form, tr("Monitoring"), QStringLiteral("MonitoringSection"));
    const BindingPersisting& settings = m_environment.persistence;
    addSwitch(section,
              tr("Enable USB Monitoring"),
              QStringLiteral("MonitoringEnabledToggle"),
              settings.monitoringEnabled(),
              &GeneralSettingsView::monitoringChanged);
    addCaption(section,
               tr("When disabled, Dorvanquist will not automatically launch or quit applications when USB "
                  "devices connect or disconnect."));
    addSwitch(section,
              tr("Enable WiFi Monitoring"),
              QStringLiteral("WiFiMonitoringEnabledToggle"),
              settings.wifiMonitoringEnabled(),
              &GeneralSettingsView::wifiMonitoringChanged);
    addCaption(section,
               tr("When disabled, Dorvanquist will not automatically launch or quit applications when WiFi "
                  "network changes."));
}

void GeneralSettingsView::addAboutSection(QVBoxLayout& form, const BundleInfo& bundle)
{
    QVBoxLayout& section = addSection(form, tr("About"), QStringLiteral("AboutSection"));
    // An empty version or build in the bundle falls back to a fixed text, so neither row is left
    // without a value.
    addValueRow(section,
                tr("Version"),
                bundle.version.isEmpty() ? QStringLiteral("1.0.0") : bundle.version,
                QStringLiteral("VersionValue"));
    addValueRow(section,
                tr("Build"),
                bundle.build.isEmpty() ? QStringLiteral("1") : bundle.build,
                QStringLiteral("BuildValue"));
}

void GeneralSettingsView::addHelpSection(QVBoxLayout& form, const QUrl& supportUrl)
{
    QVBoxLayout& section = addSection(form, tr("Help"), QStringLiteral("HelpSection"));
    auto* link = new QToolButton(sectionWidget(section));
    link->setObjectName(QStringLiteral("ContactSupportLink"));
    link->setAutoRaise(true);
    link->setCursor(Qt::PointingHandCursor);
    // Links read in the accent colour; the symbol takes the colour the button has when labelled.
    NamedColors::applyForeground(*link, NamedColors::accent(link->palette()));
    makeLabel(*link, tr("Contact Support"), QStringLiteral("envelope"));
    // The address is captured by value, as the parameter refers to a local of the constructor that
    // is gone by the time of a click.
    connect(link, &QToolButton::clicked, this, [this, supportUrl] { m_environment.openUrl(supportUrl); });
    section.addWidget(link, 0, Qt::AlignLeft);
}

void GeneralSettingsView::addSwitch(QVBoxLayout& section,
                                    const QString& title,
                                    const QString& identifier,
                                    bool seed,
                                    void (GeneralSettingsView::*changed)(bool))
{
    auto* row = new QHBoxLayout;
    QLabel* label = makeText(title, sectionWidget(section));
    row->addWidget(label);
    row->addStretch();
    auto* toggle = new ToggleSwitch(sectionWidget(section));
    toggle->setObjectName(identifier);
    // The visible title is a separate label, so the switch carries the same text as its accessible
    // name for screen readers.
    toggle->setAccessibleName(title);
    label->setBuddy(toggle);
    // The order matters: with the connection made first, seeding a switch that is on could run its
    // handler, storing the value again and, for launch at login, registering the item anew.
    toggle->setChecked(seed);
    connect(toggle, &ToggleSwitch::toggled, this, changed);
    row->addWidget(toggle);
    section.addLayout(row);
}

void GeneralSettingsView::launchAtLoginChanged(bool value)
{
    m_environment.persistence.setLaunchAtLogin(value);
    updateLoginItem(value);
}

void GeneralSettingsView::showNotificationsChanged(bool value)
{
    // Storing is all this does; no state flag or service is told.
    m_environment.persistence.setShowNotifications(value);
}

// The flag changes in a job of its own, after the setting is stored. The state outlives the tab,
// so the flag follows the stored setting even when the window closes before the job runs.
void GeneralSettingsView::monitoringChanged(bool value)
{
    m_environment.persistence.setMonitoringEnabled(value);
    AppState& state = m_environment.appState;
    // The job captures the state itself and not this, so it uses nothing of the tab. The value is
    // a copy: switching on and then off queues two jobs, each with its own value, true and then
    // false.
    m_environment.mainQueue.async([&state, value] { state.setIsMonitoring(value); });
}

void GeneralSettingsView::wifiMonitoringChanged(bool value)
{
    // Works like monitoringChanged but for the WiFi flag; neither handler touches the other's
    // setting.
    m_environment.persistence.setWifiMonitoringEnabled(value);
    AppState& state = m_environment.appState;
    m_environment.mainQueue.async([&state, value] { state.setIsWiFiMonitoring(value); });
}

// A failure only prints: the switch and the stored setting keep what the user chose.
void GeneralSettingsView::updateLoginItem(bool value)
{
    LoginItemService& loginItem = m_environment.loginItem;
    // Either call yields a text only on failure; no value means it worked.
    const std::optional<QString> failure = value ? loginItem.registerItem() : loginItem.unregisterItem();
    if (failure) {
        Console::printLine(QStringLiteral("Failed to update login item: ") + *failure);
    }
}
