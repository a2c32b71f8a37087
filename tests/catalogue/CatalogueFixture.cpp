/*
 * Gives the catalogue tests real files to read: desktop entries with a chosen body and
 * solid-colour icons in a small theme. application builds the lines below the group header,
 * writeEntry adds the header and saves the file, and colourOf reads a pixel back so a test can
 * tell by colour which icon was picked. The environment has to be prepared first.
 */
#include "tests/catalogue/CatalogueFixture.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

void CatalogueFixture::prepareEnvironment()
{
    const QString root = TestEnvironment::root();
    const QString dataDirs = root + QStringLiteral("/data-dirs");
    QDir().mkpath(dataDirs);
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDirs));

    const QString themes = root + QStringLiteral("/icons");
    const QString icons = themes + QStringLiteral("/hicolor/16x16/apps");
    QDir().mkpath(icons);
    QFile index(themes + QStringLiteral("/hicolor/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // Qt searches only the directories the index lists, so Directories must match the folder made
    // above.
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n");
    index.close();
    writeIcon(icons + QStringLiteral("/dorvanquist-test-icon.png"), Qt::red);
    writeIcon(icons + QStringLiteral("/application-x-executable.png"), Qt::green);
    // Offscreen no desktop names a theme or where themes live.
    QIcon::setThemeSearchPaths({themes});
    QIcon::setThemeName(QStringLiteral("hicolor"));
}

QString CatalogueFixture::writeEntry(const QString& folder, const QString& fileName, const QStringList& lines)
{
    const QString path = folder + u'/' + fileName;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // QVERIFY returns without a value, so it cannot be used in a function that returns a string.
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("Cannot write a desktop entry");
    }
    file.write("[Desktop Entry]\n");
    for (const QString& line : lines) {
        file.write(line.toUtf8() + '\n');
    }
    return path;
}

QStringList CatalogueFixture::application(const QString& name)
{
    QStringList lines{QStringLiteral("Type=Application"), QStringLiteral("Exec=true")};
    // isNull, not isEmpty: an empty name still writes a bare Name= line.
    if (!name.isNull()) {
        lines.append(QStringLiteral("Name=") + name);
    }
    return lines;
}

void CatalogueFixture::writeIcon(const QString& path, const QColor& color)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    QVERIFY(image.save(path));
}

QColor CatalogueFixture::colourOf(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}
