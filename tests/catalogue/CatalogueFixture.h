#pragma once

#include "platform/linux/DesktopEntryWorkspace.h"
#include "platform/linux/KeyFileDesktopEntryReader.h"
#include "platform/linux/XdgApplicationFolders.h"
#include "tests/fakes/ManualMainQueue.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

// The real reader, folders and workspace over desktop entries that the tests write, with an icon theme of
// the test's own.
class CatalogueFixture
{
public:
    // Points XDG_DATA_DIRS at an empty folder and installs a theme with "dorvanquist-test-icon"
    // (red) and the generic application icon (green). Call before GIO is first used: it keeps
    // the folders it has seen.
    static void prepareEnvironment();

    // Writes folder/fileName as a desktop entry of these lines; the path.
    static QString writeEntry(const QString& folder, const QString& fileName, const QStringList& lines);
    // The lines of a plain application entry named so; no Name key for a null name.
    static QStringList application(const QString& name);
    static void writeIcon(const QString& path, const QColor& color);
    // The colour the icon is drawn in, at its centre.
    static QColor colourOf(const QIcon& icon);

    ManualMainQueue queue;
    DesktopEntryWorkspace workspace{queue, QDBusConnection(QString())};
    KeyFileDesktopEntryReader reader;
    XdgApplicationFolders folders;
};
