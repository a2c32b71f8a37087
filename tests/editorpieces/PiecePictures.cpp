#include "tests/editorpieces/PiecePictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

void PiecePictures::save(QWidget& widget, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QVERIFY(QDir().mkpath(folder));
    // Layouts settle in the event loop, which a test does not always get back to before this.
    // A layout that settles may ask its parent's to settle in turn.
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    const QImage picture = widget.grab().toImage();
    QVERIFY(!picture.isNull());
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    QVERIFY2(picture.save(path), qPrintable(path));
}
