/*
 * Builds a temporary folder tree, points the environment at it and supplies its root path and the
 * QTest arguments. root() is empty until isolate() has run.
 */
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir>& rootFolder()
{
    // Destroyed at normal process exit, which removes the whole tree.
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

} // namespace

void TestEnvironment::isolate()
{
    auto& folder = rootFolder();
    // tempPath() is read before TMPDIR changes below, so the root lies in the temporary folder the
    // process was given.
    folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/dorvanquist-test-XXXXXX"));
    if (!folder->isValid()) {
        qFatal("Cannot create the test's temporary folder");
    }
    const QString base = folder->path();
    const struct
    {
        const char* variable;
        const char* name;
    } places[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},
    };
    for (const auto& place : places) {
        const QString path = base + u'/' + QString::fromLatin1(place.name);
        QDir().mkpath(path);
        qputenv(place.variable, QFile::encodeName(path));
    }
    // The XDG rules require a runtime folder that only its owner can access.
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString TestEnvironment::root()
{
    return rootFolder() ? rootFolder()->path() : QString();
}

QStringList TestEnvironment::testArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    // QTest accepts "file,format" after -o, here plain text to standard error.
    if (!arguments.contains(QStringLiteral("-o"))) {
        arguments << QStringLiteral("-o") << QStringLiteral("/dev/stderr,txt");
    }
    return arguments;
}
