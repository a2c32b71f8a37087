#include "ui/editors/ShortcutConfigurationView.h"

ShortcutConfigurationView::ShortcutConfigurationView(const ViewEnvironment& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment)
{ }

void ShortcutConfigurationView::setShortcuts(const ShortcutConfiguration& shortcuts)
{
    m_shortcuts = shortcuts;
    Q_EMIT shortcutsChanged();
}
