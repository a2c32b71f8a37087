#include "core/model/ApplicationInfo.h"

#include "core/model/TextComparison.h"
#include "platform/DesktopEntryReader.h"
#include "platform/Workspace.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

const auto desktopSuffix = QStringLiteral(".desktop");

bool sameIcon(const std::optional<QIcon>& a, const std::optional<QIcon>& b)
{
    return a.has_value() == b.has_value() && (!a || a->cacheKey() == b->cacheKey());
}

} // namespace

bool operator==(const ApplicationInfo& a, const ApplicationInfo& b)
{
    return TextComparison::sameText(a.id, b.id) && TextComparison::sameText(a.name, b.name)
        && TextComparison::sameText(a.path, b.path) && sameIcon(a.icon, b.icon);
}

std::optional<ApplicationInfo>
ApplicationInfo::fromEntry(const QString& path, const DesktopEntryReader& reader, const Workspace& workspace)
{
    const std::optional<DesktopEntry> entry = reader.read(path);
    if (!entry) {
        return std::nullopt;
    }
    ApplicationInfo application;
    application.id = entry->id;
    application.name = entry->name.value_or(QFileInfo(path).completeBaseName());
    application.path = path;
    application.icon = workspace.icon(path);
    return application;
}

QList<ApplicationInfo> ApplicationInfo::scanInstalledApplications(const QStringList& folders,
                                                                  const DesktopEntryReader& reader,
                                                                  const Workspace& workspace)
{
    QList<ApplicationInfo> applications;
    for (const QString& folder : folders) {
        // Unsorted: the order the file system lists them in, which equal names keep.
        QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            entries.next();
            const QString fileName = entries.fileName();
            if (!fileName.endsWith(desktopSuffix)) {
                continue;
            }
            if (std::optional<ApplicationInfo> application = fromEntry(folder + u'/' + fileName, reader, workspace)) {
                applications.append(std::move(*application));
            }
        }
    }
    // One collator per call: a collator is not to be shared between threads.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(applications.begin(), applications.end(), [&](const ApplicationInfo& a, const ApplicationInfo& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return applications;
}

QList<ApplicationInfo> ApplicationInfo::scanInstalledApplications(const DesktopEntryReader& reader,
                                                                  const Workspace& workspace)
{
    return scanInstalledApplications(installedApplicationsFolders(), reader, workspace);
}

QStringList ApplicationInfo::installedApplicationsFolders()
{
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) {
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    }
    QStringList folders = dataDirs.split(u':', Qt::SkipEmptyParts);
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty()) {
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    }
    folders.append(dataHome);
    for (QString& folder : folders) {
        folder += QStringLiteral("/applications");
    }
    return folders;
}

size_t qHash(const ApplicationInfo& application, size_t seed) noexcept
{
    size_t hash = TextComparison::hashText(application.id, seed);
    hash = TextComparison::hashText(application.name, hash);
    hash = TextComparison::hashText(application.path, hash);
    if (!application.icon) {
        return qHash(0, hash);
    }
    return qHash(application.icon->cacheKey(), qHash(1, hash));
}
