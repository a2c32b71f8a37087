#pragma once

#include <QString>

// The folder the shipped shortcuts command reads the user's shortcuts from:
// $XDG_CONFIG_HOME/dorvanquist/shortcuts, with ~/.config when that is unset or not absolute.
QString shortcutsFolder();
