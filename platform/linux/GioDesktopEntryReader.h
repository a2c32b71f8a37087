#pragma once

#include "platform/DesktopEntryReader.h"

// Desktop entries read by GIO, which also decides whether the current desktop shows them. Only
// files named "*.desktop" are read: the workspace opens any other path as a program.
class GioDesktopEntryReader final : public DesktopEntryReader
{
public:
    std::optional<DesktopEntry> read(const QString& path) const override;
};
