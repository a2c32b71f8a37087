#include "ui/editors/ShortcutsFolder.h"

#include <QDir>

QString shortcutsFolder()
{
    // The same rule as the command's, so the folder opened is the folder it lists.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!base.startsWith(u'/')) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/dorvanquist/shortcuts");
}
