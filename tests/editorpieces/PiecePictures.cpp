#include "tests/editorpieces/PiecePictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

void PiecePictures::save(QWidget& widget, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QVERIFY(QDir().mkpath(folder));
    const QImage picture = widget.grab().toImage();
    QVERIFY(!picture.isNull());
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    QVERIFY2(picture.save(path), qPrintable(path));
}
