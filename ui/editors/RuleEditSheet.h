#pragma once

#include "core/model/ShortcutConfiguration.h"
#include "ui/editors/ViewEnvironment.h"

#include <QDialog>
#include <QList>
#include <QUuid>

#include <functional>

class QLabel;
class QPushButton;
class QSlider;
class QWidget;
class ShortcutConfigurationView;
class SymbolImage;
class ToggleSwitch;

// The sheet that edits one stored rule: its status, its behaviour switches with the force-quit
// timeout, its shortcut lists, the manual launch and quit, and the deletion. The USB and Wi-Fi
// sheets differ only in their trigger, which each gives through the hooks below.
class RuleEditSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int sheetWidth = 450;
    static constexpr int sheetHeight = 700;

    // The edited values, seeded from the stored rule unchanged: nothing is clamped or checked.
    struct Behavior
    {
        bool isEnabled = false;
        bool launchOnConnect = false;
        bool killOnDisconnect = false;
        bool forceQuitAllowed = false;
        double forceQuitTimeout = 0.0;
        ShortcutConfiguration shortcuts;
    };

    // The edit values as they stand now.
    Behavior behavior() const;

    // The behaviour of a stored rule of either kind, and the rule with the edited behaviour.
    template<typename Rule>
    static Behavior behaviorOf(const Rule& rule)
    {
        return {rule.isEnabled,
                rule.launchOnConnect,
                rule.killOnDisconnect,
                rule.forceQuitAllowed,
                rule.forceQuitTimeout,
                rule.shortcuts};
    }
    template<typename Rule>
    static Rule withBehavior(Rule rule, const Behavior& edited)
    {
        rule.isEnabled = edited.isEnabled;
        rule.launchOnConnect = edited.launchOnConnect;
        rule.killOnDisconnect = edited.killOnDisconnect;
        rule.forceQuitAllowed = edited.forceQuitAllowed;
        rule.forceQuitTimeout = edited.forceQuitTimeout;
        rule.shortcuts = edited.shortcuts;
        return rule;
    }
    // Removes the first rule with the id; false when the list holds none.
    template<typename Rule>
    static bool removeRule(QList<Rule>& rules, const QUuid& id)
    {
        for (qsizetype index = 0; index < rules.size(); ++index) {
            if (rules.at(index).id == id) {
                rules.removeAt(index);
                return true;
            }
        }
        return false;
    }

    // The force-quit timeout as the sheet writes it ("2.5s").
    static QString timeoutText(double seconds);

protected:
    // What the two kinds of rule show differently.
    struct TriggerTexts
    {
        QString sheetTitle;
        QString cardSymbol;
        QString cardLabel;
        QString connectedStatus;
        QString disconnectedStatus;
        QString launchTitle;
        QString launchCaption;
        QString quitTitle;
        QString quitCaption;
        QString deleteMessage;
    };

    RuleEditSheet(const ViewEnvironment& environment,
                  const Behavior& stored,
                  QString appBundleIdentifier,
                  QString appPath,
                  QString appName,
                  TriggerTexts texts,
                  QWidget* parent);

    // Builds the sheet around the trigger's information section; called once by the subclass's
    // constructor, when its hooks can run.
    void build(QWidget* triggerSection);
    // Draws the sheet again from the state, the edit values and the workspace.
    void refresh();

    const ViewEnvironment& environment() const { return m_environment; }

    // Whether the rule's device is attached or its network joined, by the shared state.
    virtual bool isTriggerConnected() const = 0;
    // Shows the trigger's state in the information section built by the subclass.
    virtual void showTriggerState(bool connected) = 0;
    // Hands the stored rule with the edit values to the state; the sheet closes afterwards.
    virtual void saveEditedRule(const Behavior& edited) = 0;
    // Removes the stored rule from its list and saves the list, evaluating nothing.
    virtual void deleteStoredRule() = 0;
    // The manual actions on the rule as stored: each task holds what it needs, so it runs also
    // when the sheet has closed in the meantime.
    virtual std::function<void()> launchTask() const = 0;
    virtual std::function<void()> quitTask() const = 0;

private:
    QWidget* makeStatusStrip();
    QWidget* makeApplicationSection();
    QWidget* makeBehaviorSection();
    QWidget* makeTimeoutBlock();
    QWidget* makeShortcutsSection();
    QWidget* makeManualActionsSection();
    QWidget* makeDangerZone();
    QWidget* makeFooter();
    void saveChanges();
    void requestDelete();
    void runManualAction(std::function<void()> task);
    bool isApplicationRunning() const;

    ViewEnvironment m_environment;
    QString m_appBundleIdentifier;
    QString m_appPath;
    QString m_appName;
    TriggerTexts m_texts;
    double m_forceQuitTimeout;

    SymbolImage* m_triggerCardSymbol = nullptr;
    QLabel* m_triggerCardStatus = nullptr;
    SymbolImage* m_appCardSymbol = nullptr;
    QLabel* m_appCardStatus = nullptr;
    ToggleSwitch* m_enabledSwitch = nullptr;
    ToggleSwitch* m_launchSwitch = nullptr;
    ToggleSwitch* m_quitSwitch = nullptr;
    ToggleSwitch* m_forceQuitSwitch = nullptr;
    QWidget* m_timeoutBlock = nullptr;
    QLabel* m_timeoutValue = nullptr;
    QSlider* m_timeoutSlider = nullptr;
    ShortcutConfigurationView* m_shortcutsView = nullptr;
    QPushButton* m_launchButton = nullptr;
    QPushButton* m_quitButton = nullptr;
    Behavior m_seed;
};
