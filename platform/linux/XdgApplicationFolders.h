#pragma once

#include "platform/ApplicationFolders.h"

// The freedesktop data folders: "applications" in each folder of XDG_DATA_DIRS in order, then
// in XDG_DATA_HOME, each with its default when unset or empty.
class XdgApplicationFolders final : public ApplicationFolders
{
public:
    QStringList applicationFolders() const override;
};
