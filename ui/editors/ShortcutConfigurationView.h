#pragma once

#include "core/model/ShortcutConfiguration.h"
#include "ui/editors/ViewEnvironment.h"

#include <QWidget>

// Edits a rule's two shortcut lists. It holds the sheet's editing value and stores nothing:
// the sheet reads shortcuts() when it saves.
class ShortcutConfigurationView final : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutConfigurationView(const ViewEnvironment& environment, QWidget* parent = nullptr);

    ShortcutConfiguration shortcuts() const { return m_shortcuts; }
    void setShortcuts(const ShortcutConfiguration& shortcuts);

Q_SIGNALS:
    // Every change of either list.
    void shortcutsChanged();

private:
    ViewEnvironment m_environment;
    ShortcutConfiguration m_shortcuts;
};
