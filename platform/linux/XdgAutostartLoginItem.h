#pragma once

#include "platform/LoginItemService.h"

// The login item as the desktop's autostart folder holds it: the entry "dorvanquist.desktop" in
// $XDG_CONFIG_HOME/autostart starts the program at login. Only that one file is ever written
// or removed; a hand-edited one is replaced whole by the program's own entry, and a link there is
// replaced, never written through.
class XdgAutostartLoginItem final : public LoginItemService
{
public:
    // An entry in the autostart folder that starts the program at the absolute path.
    XdgAutostartLoginItem(const QString& autostartFolder, const QString& programPath);

    // $XDG_CONFIG_HOME/autostart, normally ~/.config/autostart.
    static QString userAutostartFolder();
    // The entry's Exec value that starts the program at the path, quoted and escaped so that
    // spaces and the characters desktop entries reserve reach the program's path unchanged.
    static QString execValue(const QString& programPath);

    QString entryPath() const { return m_entryPath; }
    // The whole entry the registration writes.
    QString entryText() const;

    // Writes the entry through a temporary file and a rename, so it is never half written.
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;

private:
    QString m_folder;
    QString m_entryPath;
    QString m_programPath;
};
