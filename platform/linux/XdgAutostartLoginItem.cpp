/*
 * Registers the program for login by writing a desktop entry into the autostart folder, and
 * unregisters it by deleting that file. Both operations return nothing on success and a readable
 * message on failure. The entry's command passes through three layers of escaping, applied in the
 * reverse of the order in which a desktop reads them.
 */
#include "platform/linux/XdgAutostartLoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString entryFileName = QStringLiteral("dorvanquist.desktop");

// Inside a quoted argument these four stand for themselves only after a backslash.
QString quotedArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar character : argument) {
        if (character == u'"' || character == u'`' || character == u'$' || character == u'\\') {
            quoted += u'\\';
        }
        quoted += character;
    }
    quoted += u'"';
    return quoted;
}

// A desktop entry reads a string value's own escapes first, so they are written last.
QString escapedStringValue(const QString& value)
{
    QString escaped;
    for (const QChar character : value) {
        switch (character.unicode()) {
        // Doubles the backslashes that quoting added too: a '$' in the path becomes \$ there and
        // \\$ here.
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(const QString& autostartFolder, const QString& programPath)
    : m_folder(autostartFolder), m_entryPath(QDir(autostartFolder).filePath(entryFileName)), m_programPath(programPath)
{ }

QString XdgAutostartLoginItem::userAutostartFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart"));
}

QString XdgAutostartLoginItem::execValue(const QString& programPath)
{
    // A lone "%" would start a field code.
    QString command = quotedArgument(programPath);
    // Quoting neither adds nor escapes '%', so "/opt/50%" becomes "/opt/50%%" inside its quotes.
    command.replace(u'%', QStringLiteral("%%"));
    return escapedStringValue(command);
}

QString XdgAutostartLoginItem::entryText() const
{
    // The path goes in through a single arg() call, so a "%1" within it is not taken for a
    // placeholder.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Dorvanquist\n"
                          "Comment=Launch and quit applications when USB devices or Wi-Fi networks come and go\n"
                          "Exec=%1\n"
                          "Icon=dorvanquist\n"
                          "Terminal=false\n")
        .arg(execValue(m_programPath));
}

std::optional<QString> XdgAutostartLoginItem::registerItem()
{
    // A relative path would depend on the working directory at login. An empty path is not
    // absolute either and ends here.
    if (!QFileInfo(m_programPath).isAbsolute()) {
        return QStringLiteral("The program's own path is not known");
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder)) {
        return QStringLiteral("Could not create the folder %1").arg(m_folder);
    }
    // A link would have the entry written wherever it points; the program's entry is its own file.
    if (QFileInfo(m_entryPath).isSymLink() && !QFile::remove(m_entryPath)) {
        return QStringLiteral("Could not replace the link %1").arg(m_entryPath);
    }
    QSaveFile file(m_entryPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Could not write %1: %2").arg(m_entryPath, file.errorString());
    }
    // The result needs no check here: QSaveFile remembers a failed write, and commit() then
    // returns false and leaves the old entry in place.
    file.write(entryText().toUtf8());
    if (!file.commit()) {
        return QStringLiteral("Could not write %1: %2").arg(m_entryPath, file.errorString());
    }
    return std::nullopt;
}

std::optional<QString> XdgAutostartLoginItem::unregisterItem()
{
    const QFileInfo entry(m_entryPath);
    // exists() follows links and is false for a dangling one, hence the second test. An entry that
    // is already gone counts as success, so unregistering twice does no harm.
    if (!entry.exists() && !entry.isSymLink()) {
        return std::nullopt;
    }
    QFile file(m_entryPath);
    // Removing a link deletes the link itself, not its target.
    if (!file.remove()) {
        return QStringLiteral("Could not remove %1: %2").arg(m_entryPath, file.errorString());
    }
    return std::nullopt;
}
