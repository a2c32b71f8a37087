/*
 * Builds the list anew from the environment at each call, without checking that the folders exist.
 */
#include "platform/linux/XdgApplicationFolders.h"

#include <QDir>

QStringList XdgApplicationFolders::applicationFolders() const
{
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) {
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    }
    // An empty part, as in "/a::/b", would otherwise turn into "/applications" at the root.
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
