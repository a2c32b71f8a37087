/*
 * Joins the edit sheet of a rule to the stored list that rule belongs to. One class template
 * serves both kinds of rule and reads, publishes, saves and updates through a struct specialised
 * for the rule's type, so a new kind needs a specialisation with the same four static functions.
 * Saving hands one rule to the state, while deleting shortens the list, publishes it and then
 * stores it.
 */
#pragma once

#include "core/engine/ApplicationLaunching.h"
#include "core/model/DeviceAppBinding.h"
#include "core/model/WiFiAppBinding.h"
#include "core/state/AppState.h"
#include "core/storage/BindingPersisting.h"
#include "ui/editors/RuleEditSheet.h"

// Where each kind of rule is stored in the state.
template<typename Rule>
struct StoredRules;

template<>
struct StoredRules<DeviceAppBinding>
{
    static QList<DeviceAppBinding> of(const AppState& state) { return state.bindings(); }
    static void publish(AppState& state, const QList<DeviceAppBinding>& rules) { state.setBindings(rules); }
    static void save(BindingPersisting& persistence, const QList<DeviceAppBinding>& rules)
    {
        persistence.saveBindings(rules);
    }
    static void update(AppState& state, const DeviceAppBinding& rule) { state.updateBinding(rule); }
};

template<>
struct StoredRules<WiFiAppBinding>
{
    static QList<WiFiAppBinding> of(const AppState& state) { return state.wifiBindings(); }
    static void publish(AppState& state, const QList<WiFiAppBinding>& rules) { state.setWifiBindings(rules); }
    static void save(BindingPersisting& persistence, const QList<WiFiAppBinding>& rules)
    {
        persistence.saveWiFiBindings(rules);
    }
    static void update(AppState& state, const WiFiAppBinding& rule) { state.updateWiFiBinding(rule); }
};

// The edit sheet of one stored rule of either kind: saving, deleting and the manual actions, all
// on the rule as it was stored when the sheet opened, which the sheet never changes.
template<typename Rule>
class StoredRuleSheet : public RuleEditSheet
{
public:
    const Rule& binding() const { return m_binding; }

protected:
    // The base class is built before m_binding, so its arguments must read the parameter and not
    // the member.
    StoredRuleSheet(const ViewEnvironment& environment, const Rule& binding, TriggerTexts texts, QWidget* parent)
        : RuleEditSheet(environment,
                        behaviorOf(binding),
                        binding.appBundleIdentifier,
                        binding.appPath,
                        binding.appName,
                        std::move(texts),
                        parent)
        , m_binding(binding)
    { }

    void saveEditedRule(const Behavior& edited) override
    {
        // The rule handed over is built from the copy taken at opening; the stored one is not read
        // again.
        StoredRules<Rule>::update(environment().appState, withBehavior(m_binding, edited));
    }

    // Evaluates nothing: an application the rule launched keeps running.
    void deleteStoredRule() override
    {
        AppState& state = environment().appState;
        QList<Rule> rules = StoredRules<Rule>::of(state);
        // When removeRule returns false, neither the state nor the storage is touched.
        if (removeRule(rules, m_binding.id)) {
            StoredRules<Rule>::publish(state, rules);
            // Reads the list back after publishing, so the storage gets what the state now holds.
            StoredRules<Rule>::save(state.persistence(), StoredRules<Rule>::of(state));
        }
    }

    std::function<void()> launchTask() const override
    {
        // The task copies the rule and refers to the launcher itself, so it may run after the
        // sheet is gone but not after the launcher.
        return [&launcher = environment().launcher, rule = m_binding] { launcher.launchApp(rule); };
    }

    std::function<void()> quitTask() const override
    {
        return [&launcher = environment().launcher, rule = m_binding] { launcher.terminateApp(rule); };
    }

    const Rule m_binding;
};
