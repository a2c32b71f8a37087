#pragma once

#include "platform/DesktopEntryReader.h"

// Desktop entries parsed once each with GLib's key file reader, deciding as the desktop's own
// application lists do whether an entry is shown: an application, not hidden, for the current
// desktop (XDG_CURRENT_DESKTOP), with its TryExec and Exec programs present. Only files named
// "*.desktop" are read: the workspace opens any other path as a program.
class KeyFileDesktopEntryReader final : public DesktopEntryReader
{
public:
    QList<std::optional<DesktopEntry>> readEntries(const QStringList& paths) const override;
};
