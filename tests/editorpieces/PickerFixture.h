#pragma once

#include "core/model/ApplicationInfo.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/support/ViewFixture.h"

#include <QSemaphore>
#include <QString>
#include <QStringList>

#include <atomic>

// The views' world with the real catalogue: the scan and "Browse..." read desktop entries that
// the test writes into XDG_DATA_HOME, through the desktop's own reader.
struct PickerFixture : ViewFixture
{
    // Points the catalogue at an empty XDG_DATA_DIRS; call once before GIO is first used.
    static void prepareEnvironment();
    // The applications folder of XDG_DATA_HOME, emptied.
    static QString emptyApplicationsFolder();
    // Writes an application entry named so into the folder; its path.
    static QString writeApplication(const QString& folder, const QString& fileName, const QString& name);

    ViewEnvironment pickerEnvironment();
    // Waits for every scan started so far to hand its result to the main queue, then runs it.
    void finishScans();

    CatalogueFixture catalogue;
    std::atomic<int> scans = 0;
    // While set, scans wait for a release before they read the folders.
    std::atomic<bool> holdScans = false;
    QSemaphore scanRelease;
};
