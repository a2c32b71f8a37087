/*
 * Puts small scripts and data files into the temporary folder and reads them back; writeScript
 * builds its text, hands it to writeFile and then sets the permissions, which must come last
 * because the file has to exist.
 */
#include "tests/shortcuts/ScriptFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ScriptFolder::writeScript(const QString& relative, const QString& body)
{
    const QString script = writeFile(relative, QStringLiteral("#!/bin/sh\n%1\n").arg(body).toUtf8());
    if (script.isEmpty()
        || !QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        return {};
    }
    return script;
}

QString ScriptFolder::writeFile(const QString& relative, const QByteArray& content)
{
    const QString target = path(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    // A write that takes fewer bytes than given fails like an open that fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        return {};
    }
    return target;
}

QByteArray ScriptFolder::read(const QString& relative) const
{
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
