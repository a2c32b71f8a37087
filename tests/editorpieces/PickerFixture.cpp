/*
 * Feeds the picker's views with desktop entries from disk and gives a test control over when a
 * scan goes on and when its result arrives.
 */
#include "tests/editorpieces/PickerFixture.h"

#include <QDir>
#include <QThreadPool>

void PickerFixture::prepareEnvironment()
{
    CatalogueFixture::prepareEnvironment();
}

QString PickerFixture::emptyApplicationsFolder()
{
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QString PickerFixture::writeApplication(const QString& folder, const QString& fileName, const QString& name)
{
    return CatalogueFixture::writeEntry(folder, fileName, CatalogueFixture::application(name));
}

ViewEnvironment PickerFixture::pickerEnvironment()
{
    ViewEnvironment environment = this->environment();
    // Both callbacks capture the fixture, so it has to outlive any view that holds this
    // environment.
    environment.scanApplications = [this] {
        if (holdScans) {
            // Takes one permit, so each held scan needs its own release before finishScans(),
            // whose wait would otherwise not end.
            scanRelease.acquire();
        }
        ++scans;
        return ApplicationInfo::scanInstalledApplications(catalogue.reader, catalogue.folders);
    };
    environment.applicationAtPath = [this](const QString& path) {
        return ApplicationInfo::fromEntry(path, catalogue.reader, catalogue.folders);
    };
    return environment;
}

void PickerFixture::finishScans()
{
    // A running scan has not queued its result yet, so the wait comes first.
    QThreadPool::globalInstance()->waitForDone();
    queue.runUntilIdle();
}
