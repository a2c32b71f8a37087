#pragma once

#include "core/storage/PersistenceManager.h"
#include "platform/linux/QSettingsUserDefaults.h"

#include <QTemporaryDir>

// Real rule files and user defaults in a folder of the test's own, removed with it.
struct TemporaryStorage
{
    QTemporaryDir folder;
    QSettingsUserDefaults defaults{folder.filePath(QStringLiteral("defaults.conf"))};
    PersistenceManager persistence{
        defaults, StorageLocations{[this] { return QStringList{folder.path()}; }, [this] { return folder.path(); }}};
};
