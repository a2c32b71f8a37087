#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder for the tests' own tools and shortcuts: small sh scripts written with the
// execute bit, and the files they read and write.
class ScriptFolder
{
public:
    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }
    QString path(const QString& relative) const { return m_folder.filePath(relative); }

    // Writes "#!/bin/sh" and the body to the relative path, its folders made first, and makes
    // it executable. Gives the script's path, or an empty text when it cannot be written.
    QString writeScript(const QString& relative, const QString& body);
    // Writes the bytes to the relative path, its folders made first, not executable.
    QString writeFile(const QString& relative, const QByteArray& content);
    // The file's bytes; empty when there is no file.
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir m_folder;
};
