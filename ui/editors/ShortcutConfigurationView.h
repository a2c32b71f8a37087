#pragma once

#include "core/model/ShortcutConfiguration.h"
#include "core/model/ShortcutInfo.h"
#include "ui/editors/ViewEnvironment.h"

#include <QWidget>

class ShortcutListSection;

// Edits a rule's two shortcut lists. It holds the sheet's editing value and stores nothing:
// the sheet reads shortcuts() when it saves. Each time it comes on screen it lists the user's
// shortcuts, which its pickers offer.
class ShortcutConfigurationView final : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutConfigurationView(const ViewEnvironment& environment, QWidget* parent = nullptr);

    ShortcutConfiguration shortcuts() const { return m_shortcuts; }
    void setShortcuts(const ShortcutConfiguration& shortcuts);

    // The user's shortcuts as last listed; empty until the first listing has ended.
    QList<ShortcutInfo> availableShortcuts() const { return m_availableShortcuts; }
    bool isLoadingShortcuts() const { return m_isLoadingShortcuts; }

    // Lists the shortcuts from the main queue and returns at once; both sections show the
    // loading row until the listing has ended.
    void loadShortcuts();
    // What both refresh buttons do.
    void refreshShortcuts() { loadShortcuts(); }
    // Opens the shortcuts folder in the file manager, made first when missing.
    void openShortcutsApp();

    ShortcutListSection* onConnectSection() const { return m_onConnect; }
    ShortcutListSection* onDisconnectSection() const { return m_onDisconnect; }

Q_SIGNALS:
    // Every change of either list.
    void shortcutsChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showAvailable();

    ViewEnvironment m_environment;
    ShortcutConfiguration m_shortcuts;
    QList<ShortcutInfo> m_availableShortcuts;
    bool m_isLoadingShortcuts = false;
    ShortcutListSection* m_onConnect;
    ShortcutListSection* m_onDisconnect;
};
