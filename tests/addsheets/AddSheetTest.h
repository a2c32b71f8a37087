#pragma once

#include "core/model/JsonCoding.h"
#include "tests/fakes/TestDevices.h"
#include "tests/support/ViewFixture.h"
#include "ui/editors/AddRuleSheet.h"
#include "ui/editors/ApplicationSection.h"
#include "ui/editors/ShortcutConfigurationView.h"

#include <QAbstractButton>
#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <utility>

// What the add-sheet suites share: the stored rule files read back member by member, the sheet's
// buttons, and pictures of the sheets in the build tree.
namespace AddSheetTest {

// The rule file of that name as the program wrote it; an empty array when there is none.
inline JsonCoding::OrderedJson storedRules(ViewFixture& fixture, const QString& fileName)
{
    QFile file(QDir(fixture.persistence.storageDirectory()).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return JsonCoding::OrderedJson::array();
    }
    return JsonCoding::OrderedJson::parse(file.readAll().toStdString());
}

inline QByteArrayList keysOf(const JsonCoding::OrderedJson& object)
{
    QByteArrayList keys;
    for (const auto& item : object.items()) {
        keys.append(QByteArray::fromStdString(item.key()));
    }
    return keys;
}

inline QString text(const JsonCoding::OrderedJson& value)
{
    return QString::fromStdString(value.get<std::string>());
}

// An installed application as the catalogue would list it.
inline ApplicationInfo application(const QString& id, const QString& name)
{
    return ApplicationInfo{
        id, name, QStringLiteral("/usr/share/applications/") + id + QStringLiteral(".desktop"), QIcon()};
}

// Chooses the application with "Browse...", as a user picking its desktop entry would.
inline void chooseApplication(ViewFixture& fixture, AddRuleSheet& sheet, const ApplicationInfo& app)
{
    fixture.chosenFile = app.path;
    fixture.applicationsAtPaths.insert(app.path, app);
    sheet.applicationSection()->browseForApplication();
    QVERIFY(sheet.applicationSection()->selectedApp().has_value());
    QCOMPARE(sheet.applicationSection()->selectedApp()->id, app.id);
}

inline QPushButton* saveButton(const AddRuleSheet& sheet)
{
    return sheet.findChild<QPushButton*>(QStringLiteral("SaveRuleButton"));
}

// The sheet on screen and active, as the rule tabs present it, so its keyboard shortcuts work.
inline bool present(AddRuleSheet& sheet)
{
    sheet.open();
    sheet.activateWindow();
    return QTest::qWaitForWindowActive(&sheet);
}

inline void chooseShortcut(AddRuleSheet& sheet, const QString& onConnect, const QString& onDisconnect = QString())
{
    ShortcutConfiguration chosen;
    if (!onConnect.isEmpty()) {
        chosen.shortcutsOnConnect.append(onConnect);
    }
    if (!onDisconnect.isEmpty()) {
        chosen.shortcutsOnDisconnect.append(onDisconnect);
    }
    sheet.shortcutEditor()->setShortcuts(chosen);
}

// Turns off the behaviour switches the user turned off, with a click as the user would.
inline void setSwitches(AddRuleSheet& sheet, bool launch, bool quit)
{
    for (const auto& [name, on] :
         {std::pair{"LaunchOnConnectToggle", launch}, std::pair{"QuitOnDisconnectToggle", quit}}) {
        auto* toggle = sheet.findChild<QAbstractButton*>(QString::fromLatin1(name));
        QVERIFY(toggle);
        QVERIFY(toggle->isChecked());
        if (!on) {
            QTest::mouseClick(toggle, Qt::LeftButton);
        }
        QCOMPARE(toggle->isChecked(), on);
    }
}

inline void savePicture(QWidget& sheet, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures/");
    QVERIFY(QDir().mkpath(folder));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage picture = sheet.grab().toImage();
    QVERIFY(!picture.isNull());
    QVERIFY2(picture.save(folder + name + QStringLiteral(".png")), qPrintable(folder + name));
}

} // namespace AddSheetTest
