/*
 * Builds application records from desktop entries, for a single path or for whole folders. A scan
 * collects the paths and ids of the candidates, has the reader read them all in one call, drops
 * those without an entry and sorts the rest by name. Both ways end in recordOf, but a single path
 * gets its id from desktopFileId while a scan takes it from the file name. Equality and hashing
 * look at the same fields and have to change together.
 */
#include "core/model/ApplicationInfo.h"

#include "core/model/TextComparison.h"
#include "platform/ApplicationFolders.h"
#include "platform/DesktopEntryReader.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

const auto desktopSuffix = QStringLiteral(".desktop");

// Two absent icons are equal. Past the first test both are present or both absent, so checking a
// alone makes both dereferences valid.
bool sameIcon(const std::optional<QIcon>& a, const std::optional<QIcon>& b)
{
    return a.has_value() == b.has_value() && (!a || a->cacheKey() == b->cacheKey());
}

ApplicationInfo recordOf(const QString& path, QString id, DesktopEntry entry)
{
    ApplicationInfo application;
    application.id = std::move(id);
    // Only the last extension goes, so "org.demo.App.desktop" without a Name becomes
    // "org.demo.App".
    application.name = entry.name.value_or(QFileInfo(path).completeBaseName());
    application.path = path;
    application.icon = std::move(entry.icon);
    return application;
}

// Stable, so equal names keep their scan order. Each name's collation key is made once.
void sortByName(QList<ApplicationInfo>& applications)
{
    // One collator per call: a collator is not to be shared between threads.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(applications.size());
    for (const ApplicationInfo& application : applications) {
        keys.push_back(collator.sortKey(application.name));
    }
    // Indices are sorted in place of records, so keys[i] keeps belonging to applications[i]. For
    // "Maps", "Calc", "Notes" the order becomes 1, 0, 2.
    std::vector<qsizetype> order(applications.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(
        order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) { return keys[a].compare(keys[b]) < 0; });
    QList<ApplicationInfo> sorted;
    sorted.reserve(applications.size());
    for (const qsizetype i : order) {
        // Each index occurs once in order, so no record is read after it has been moved from.
        sorted.append(std::move(applications[i]));
    }
    applications = std::move(sorted);
}

} // namespace

bool operator==(const ApplicationInfo& a, const ApplicationInfo& b)
{
    return TextComparison::sameText(a.id, b.id) && TextComparison::sameText(a.name, b.name)
        && TextComparison::sameText(a.path, b.path) && sameIcon(a.icon, b.icon);
}

std::optional<ApplicationInfo>
ApplicationInfo::fromEntry(const QString& path, const DesktopEntryReader& reader, const ApplicationFolders& folders)
{
    std::optional<DesktopEntry> entry = reader.read(path);
    if (!entry) {
        return std::nullopt;
    }
    return recordOf(path, desktopFileId(path, folders.applicationFolders()), std::move(*entry));
}

QList<ApplicationInfo> ApplicationInfo::scanInstalledApplications(const QStringList& folders,
                                                                  const DesktopEntryReader& reader)
{
    // The two lists grow together: ids[i] belongs to paths[i].
    QStringList paths;
    QStringList ids;
    for (const QString& folder : folders) {
        // Unsorted: the order the file system lists them in, which equal names keep.
        QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            entries.next();
            const QString fileName = entries.fileName();
            // Case matters, and only the name is looked at: a directory called "x.desktop" passes
            // too and is left to the reader.
            if (fileName.endsWith(desktopSuffix)) {
                paths.append(folder + u'/' + fileName);
                // At the top of its folder, an entry's desktop file id is its file name.
                ids.append(fileName.chopped(desktopSuffix.size()));
            }
        }
    }
    QList<std::optional<DesktopEntry>> entries = reader.readEntries(paths);
    QList<ApplicationInfo> applications;
    // Matches entries to paths and ids by position, so readEntries must answer once for each path,
    // in the same order, with an empty optional where there is no application.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i]) {
            applications.append(recordOf(paths.at(i), ids.at(i), std::move(*entries[i])));
        }
    }
    sortByName(applications);
    return applications;
}

QList<ApplicationInfo> ApplicationInfo::scanInstalledApplications(const DesktopEntryReader& reader,
                                                                  const ApplicationFolders& folders)
{
    return scanInstalledApplications(folders.applicationFolders(), reader);
}

QString ApplicationInfo::desktopFileId(const QString& path, const QStringList& folders)
{
    // Made absolute and cleaned so that ".." or doubled slashes do not spoil the prefix test
    // below. Symbolic links are not resolved.
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString id = QFileInfo(file).fileName();
    // Where one folder lies inside another, the entry belongs to the one nearest to it.
    qsizetype nearest = 0;
    for (const QString& folder : folders) {
        // The closing slash keeps "/a/apps" from claiming a file in "/a/apps2".
        const QString root = QDir::cleanPath(folder) + u'/';
        // With folders "/a" and "/a/b" and the file "/a/b/c/x.desktop", the roots are 3 and 5
        // characters long. The longer wins in either order, leaving "c/x.desktop", which ends up
        // as "c-x".
        if (root.size() > nearest && file.startsWith(root)) {
            nearest = root.size();
            id = file.mid(root.size());
        }
    }
    id.replace(u'/', u'-');
    if (id.endsWith(desktopSuffix)) {
        id.chop(desktopSuffix.size());
    }
    return id;
}

// Equal records must hash alike, so hashText has to agree with sameText, and the icon counts by
// its cache key as in sameIcon. Each result seeds the next, and the 0 or 1 mixed in marks whether
// an icon is present.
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
