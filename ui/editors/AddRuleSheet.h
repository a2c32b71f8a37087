#pragma once

#include "core/model/ApplicationInfo.h"
#include "core/model/ShortcutConfiguration.h"
#include "ui/editors/ViewEnvironment.h"

#include <QDialog>
#include <QUuid>

#include <optional>

class ApplicationSection;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ShortcutConfigurationView;
class ToggleSwitch;

// What the two add sheets share: the header with its close button, the four numbered sections
// in a scroll area (the trigger, the application, the two behaviour switches, the shortcut
// lists), and the footer whose "Add Rule" is enabled only while a rule can be made. Return runs
// "Add Rule" while it is enabled and does nothing otherwise; Escape cancels. The application scan
// starts each time the sheet comes on screen.
class AddRuleSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int sheetWidth = 500;
    static constexpr int sheetHeight = 650;

    // The title and caption of a behaviour switch.
    struct ToggleText
    {
        QString title;
        QString caption;
    };

    // The action of "Add Rule": checks again that a rule can be made, adds it and closes.
    virtual void saveRule() = 0;

    // A trigger is chosen, and an application or at least one shortcut.
    bool canSave() const { return hasTrigger() && hasAppOrShortcuts(); }

    ApplicationSection* applicationSection() const { return m_applications; }
    ShortcutConfigurationView* shortcutEditor() const { return m_shortcutEditor; }

protected:
    struct Texts
    {
        QString title;
        ToggleText launch;
        ToggleText quit;
    };

    AddRuleSheet(const ViewEnvironment& environment, const Texts& texts, QWidget* parent);

    // Puts the trigger's section first; the subclass's constructor calls it once, and then
    // refreshSaveButton().
    void setTriggerSection(QLayout* section);
    void setScrollAreaName(const QString& name);

    virtual bool hasTrigger() const = 0;
    // The sheet's own part of the on-appear action, after the scan has started.
    virtual void onAppear() { }
    void refreshSaveButton();
    bool hasAppOrShortcuts() const;

    // Fills in what both kinds of new rule take from the sheet: a new id, the chosen application
    // (all empty without one), the two switches and the shortcut lists; enabled, without force
    // quit, with a timeout of 1.0 s.
    template<typename Rule>
    void fillNewRule(Rule& rule) const
    {
        rule.id = QUuid::createUuid();
        const std::optional<ApplicationInfo> app = chosenApp();
        rule.appBundleIdentifier = app ? app->id : QString();
        rule.appName = app ? app->name : QString();
        rule.appPath = app ? app->path : QString();
        rule.isEnabled = true;
        rule.launchOnConnect = launchOnConnect();
        rule.killOnDisconnect = killOnDisconnect();
        rule.forceQuitAllowed = false;
        rule.forceQuitTimeout = 1.0;
        rule.shortcuts = shortcuts();
    }

    ViewEnvironment& environment() { return m_environment; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<ApplicationInfo> chosenApp() const;
    bool launchOnConnect() const;
    bool killOnDisconnect() const;
    ShortcutConfiguration shortcuts() const;
    QLayout* makeHeader(const QString& title);
    QLayout* makeBehaviorSection(const Texts& texts);
    QLayout* makeFooter();
    void addRuleFromKeyboard();

    ViewEnvironment m_environment;
    QVBoxLayout* m_sections;
    QScrollArea* m_scrollArea;
    ApplicationSection* m_applications;
    ToggleSwitch* m_launchToggle;
    ToggleSwitch* m_quitToggle;
    ShortcutConfigurationView* m_shortcutEditor;
    QPushButton* m_saveButton = nullptr;
    bool m_appeared = false;
};
