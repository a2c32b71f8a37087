/*
 * Exercises the editor for the shortcuts run on connect and on disconnect, from listing and
 * picking to reordering, trying and opening the folder. Shortcuts are small shell scripts written
 * into the user's shortcuts folder, which init() clears before each test. Showing the view or
 * pressing refresh puts a listing on the fixture's queue, and nothing arrives until a test runs
 * that queue. ShortcutsFixture lists and runs those scripts with the real command, while a plain
 * ViewFixture finds no shortcuts. Editor holds the view in a shown sheet and reaches each of its
 * two sections through a flag, true for connect.
 */
#include "tests/editorpieces/PiecePictures.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewFixture.h"
#include "ui/editors/ShortcutConfigurationView.h"
#include "ui/editors/ShortcutListRow.h"
#include "ui/editors/ShortcutListSection.h"
#include "ui/editors/ShortcutsFolder.h"
#include "ui/toolkit/ElidedLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Writes an executable shortcut of that name into the user's shortcuts folder.
void writeShortcut(const QString& name, const QString& body = u"exit 0"_s)
{
    // init() has removed the folder, so it is made again here; mkpath() is content with one that
    // exists.
    QDir().mkpath(shortcutsFolder());
    QFile script(shortcutsFolder() + u'/' + name);
    // In a helper a failed QVERIFY returns from the helper alone: the test is marked as failed,
    // but its body goes on.
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(u"#!/bin/sh\n%1\n"_s.arg(body).toUtf8());
    script.close();
    // A newly created file has no execute permission, so it is added once the content is written
    // and the file closed.
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// A file that can't be opened reads as no lines. Tests can therefore poll a log before the script
// has created it.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The newline at the end of the last line would otherwise add an empty entry.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The world with the real shortcuts command over scripts in the user's shortcuts folder.
struct ShortcutsFixture : ViewFixture
{
    // The path of the command comes in as a macro from the build.
    ShortcutsFixture() : ViewFixture(QStringLiteral(DORVANQUIST_SHORTCUTS_COMMAND)) { }
};

// The editor as a sheet holds it, on screen, its first listing done.
struct Editor
{
    // The view is created as a child of the sheet, which deletes it. This works because sheet is
    // declared before view and so already exists here.
    explicit Editor(ViewFixture& fixture, const ShortcutConfiguration& stored = {})
        : view(new ShortcutConfigurationView(fixture.environment(), &sheet)), queue(fixture.queue)
    {
        // The stored entries go in before the sheet is shown, so the first listing already meets
        // them and the pickers can leave them out.
        view->setShortcuts(stored);
        auto* layout = new QVBoxLayout(&sheet);
        layout->addWidget(view);
        layout->addStretch();
        sheet.resize(460, 520);
        sheet.show();
        // Showing the view queued a listing. Draining it here lets each test start with the
        // pickers filled and the queue empty.
        queue.runUntilIdle();
    }

    ShortcutListSection& section(bool onConnect) const
    {
        return onConnect ? *view->onConnectSection() : *view->onDisconnectSection();
    }
    QList<ShortcutListRow*> rows(bool onConnect) const
    {
        QList<ShortcutListRow*> rows = section(onConnect).findChildren<ShortcutListRow*>();
        // findChildren() follows the order of the child widgets, which need not be that of the
        // list, so the rows are sorted by their own index.
        std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->index() < b->index(); });
        return rows;
    }
    QComboBox& picker(bool onConnect) const
    {
        return *section(onConnect).findChild<QComboBox*>(u"addShortcutPicker"_s);
    }
    QToolButton& button(bool onConnect, const QString& name) const
    {
        return *section(onConnect).findChild<QToolButton*>(name);
    }
    // Includes the prompt "Add a shortcut..." as the first item, so the size is one more than the
    // number of names on offer.
    QStringList offered(bool onConnect) const
    {
        QStringList names;
        for (int i = 0; i < picker(onConnect).count(); ++i) {
            names.append(picker(onConnect).itemText(i));
        }
        return names;
    }
    void choose(bool onConnect, const QString& name) const
    {
        QComboBox& box = picker(onConnect);
        const int index = box.findText(name);
        QVERIFY2(index >= 0, qPrintable(name));
        box.setCurrentIndex(index);
        // setCurrentIndex() does not emit activated, which Qt keeps for choices made by the user,
        // so the test sends it itself.
        Q_EMIT box.activated(index);
    }
    bool shows(bool onConnect, const QString& name) const
    {
        auto* widget = section(onConnect).findChild<QWidget*>(name);
        // Asks whether the widget would show if the view did, so the answer doesn't depend on the
        // sheet. A widget that doesn't exist counts as not shown.
        return widget && widget->isVisibleTo(view);
    }

    // Must stay ahead of view: the constructor passes its address as the parent.
    QWidget sheet;
    ShortcutConfigurationView* view;
    ManualMainQueue& queue;
};

QStringList namesOf(const QList<ShortcutInfo>& shortcuts)
{
    QStringList names;
    for (const ShortcutInfo& shortcut : shortcuts) {
        names.append(shortcut.name);
    }
    return names;
}

enum class Press { moveUp, moveDown, remove };

} // namespace

// Lets QTest carry Press in a data column. The declaration has to stand outside any namespace.
Q_DECLARE_METATYPE(Press)

class TestShortcutConfigurationView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void listsTheShortcutsEachTimeItComesOnScreen();
    void refreshListsAgainAndShowsTheLoadingRows();
    void aFailedListingLeavesTheEntriesUsable();
    void rowActsOnItsOwnPosition_data();
    void rowActsOnItsOwnPosition();
    void moveButtonsAtTheEnds_data();
    void moveButtonsAtTheEnds();
    void pickerOffersOnlyNamesNotInItsList();
    void aChoiceSurvivesARefreshThatDropsIt();
    void tryingRunsWithoutHoldingTheEditor();
    void openShortcutsAppOpensTheFolder_data();
    void openShortcutsAppOpensTheFolder();
    void aListingAfterTheEditorIsGoneDoesNothing();
};

void TestShortcutConfigurationView::init()
{
    // Qt Test calls init() before every test function and again for every data row, so no scripts
    // are carried over.
    QDir(shortcutsFolder()).removeRecursively();
    // The blocked case leaves a plain file where the folder belongs, and removeRecursively() does
    // not delete that.
    QFile::remove(shortcutsFolder());
}

void TestShortcutConfigurationView::listsTheShortcutsEachTimeItComesOnScreen()
{
    writeShortcut(u"Lights"_s);
    writeShortcut(u"Desk mode"_s);
    ShortcutsFixture fixture;
    // Built without Editor, which would show the view and run the first listing before the state
    // ahead of it could be checked.
    ShortcutConfigurationView view(fixture.environment());
    view.setShortcuts({{u"Lights"_s}, {}});
    // Not on screen yet: nothing listed, nothing found.
    QVERIFY(!view.isLoadingShortcuts());
    QVERIFY(view.availableShortcuts().isEmpty());

    view.show();
    // Showing the view only queues the listing, so the loading state lasts until the queue runs.
    QVERIFY(view.isLoadingShortcuts());
    fixture.queue.runUntilIdle();
    QVERIFY(!view.isLoadingShortcuts());
    // "Lights" was written first, yet "Desk mode" leads: the list is ordered by name.
    QCOMPARE(namesOf(view.availableShortcuts()), (QStringList{u"Desk mode"_s, u"Lights"_s}));

    writeShortcut(u"Music"_s);
    // The new script is picked up because coming back on screen starts another listing.
    view.hide();
    view.show();
    fixture.queue.runUntilIdle();
    QCOMPARE(namesOf(view.availableShortcuts()), (QStringList{u"Desk mode"_s, u"Lights"_s, u"Music"_s}));
    // Listing leaves the edited configuration as it was stored.
    QCOMPARE(view.shortcuts(), (ShortcutConfiguration{{u"Lights"_s}, {}}));
}

void TestShortcutConfigurationView::refreshListsAgainAndShowsTheLoadingRows()
{
    writeShortcut(u"Lights"_s);
    ShortcutsFixture fixture;
    Editor editor(fixture, {{u"Lights"_s}, {u"Lights"_s}});
    QVERIFY(editor.shows(true, u"addShortcutPicker"_s));
    // Written after the first listing, so it can appear in the pickers only if refresh really
    // lists again.
    writeShortcut(u"Desk mode"_s);

    // Pressed in the disconnect section alone, yet the loop below expects both sections to load:
    // they share one listing.
    QTest::mouseClick(&editor.button(false, u"refreshButton"_s), Qt::LeftButton);

    // Until the listing runs, both add areas show the loading row, and refresh stays usable.
    for (const bool onConnect : {true, false}) {
        QVERIFY(editor.shows(onConnect, u"loadingRow"_s));
        QVERIFY(!editor.shows(onConnect, u"addShortcutPicker"_s));
        QVERIFY(editor.button(onConnect, u"refreshButton"_s).isEnabled());
    }
    QCOMPARE(editor.button(true, u"refreshButton"_s).toolTip(), u"Refresh shortcuts list"_s);
    PiecePictures::save(editor.sheet, u"shortcut-editor-loading"_s);
    fixture.queue.runUntilIdle();
    for (const bool onConnect : {true, false}) {
        QVERIFY(!editor.shows(onConnect, u"loadingRow"_s));
        // "Lights" is stored in both lists, so the prompt and "Desk mode" are all that is left to
        // offer.
        QCOMPARE(editor.offered(onConnect), (QStringList{u"Add a shortcut..."_s, u"Desk mode"_s}));
    }
}

void TestShortcutConfigurationView::aFailedListingLeavesTheEntriesUsable()
{
    // No tool at all.
    ViewFixture fixture;
    // One list with entries and one without, so a single listing that finds nothing covers both
    // looks of a section.
    Editor editor(fixture, {{u"Lights"_s, u"Desk mode"_s}, {}});
    QVERIFY(editor.view->availableShortcuts().isEmpty());
    for (const bool onConnect : {true, false}) {
        QVERIFY(editor.shows(onConnect, u"noShortcutsFoundText"_s));
        QVERIFY(!editor.shows(onConnect, u"addShortcutPicker"_s));
        QVERIFY(!editor.shows(onConnect, u"addButton"_s));
    }
    QCOMPARE(editor.section(true).findChild<QLabel*>(u"noShortcutsFoundText"_s)->text(),
             u"No shortcuts found. Create some in the Shortcuts app."_s);
    QVERIFY(editor.shows(false, u"emptyText"_s));
    QCOMPARE(editor.section(false).findChild<QLabel*>(u"emptyText"_s)->text(), u"No shortcuts configured"_s);
    QVERIFY(editor.rows(false).isEmpty());
    PiecePictures::save(editor.sheet, u"shortcut-editor-none-found"_s);

    // Entries that no listing knows can still be moved: pressing up on index 1 swaps the two
    // names.
    QTest::mouseClick(editor.rows(true).at(1)->moveUpButton(), Qt::LeftButton);
    QCOMPARE(editor.view->shortcuts().shortcutsOnConnect, (QStringList{u"Desk mode"_s, u"Lights"_s}));
}

void TestShortcutConfigurationView::rowActsOnItsOwnPosition_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("row");
    QTest::addColumn<Press>("press");
    QTest::addColumn<QStringList>("edited");

    const QStringList abc{u"A"_s, u"B"_s, u"C"_s};
    QTest::addRow("second of three up") << abc << 1 << Press::moveUp << QStringList{u"B"_s, u"A"_s, u"C"_s};
    QTest::addRow("second of three down") << abc << 1 << Press::moveDown << QStringList{u"A"_s, u"C"_s, u"B"_s};
    QTest::addRow("last up") << abc << 2 << Press::moveUp << QStringList{u"A"_s, u"C"_s, u"B"_s};
    QTest::addRow("first removed") << abc << 0 << Press::remove << QStringList{u"B"_s, u"C"_s};
    QTest::addRow("only entry removed") << QStringList{u"A"_s} << 0 << Press::remove << QStringList{};
    // A stored rule may hold a name twice: each row is its own entry.
    const QStringList twice{u"A"_s, u"B"_s, u"A"_s};
    // Removing row 2 of A, B, A must leave A, B. A removal that searched by name would take the
    // first A and leave B, A.
    QTest::addRow("second of a name removed") << twice << 2 << Press::remove << QStringList{u"A"_s, u"B"_s};
    QTest::addRow("first of a name removed") << twice << 0 << Press::remove << QStringList{u"B"_s, u"A"_s};
    // Row 2 moves up past B, which gives A, A, B; acting on the first A instead would change
    // nothing, as it is already at the top.
    QTest::addRow("second of a name up") << twice << 2 << Press::moveUp << QStringList{u"A"_s, u"A"_s, u"B"_s};
    QTest::addRow("first of a name down") << twice << 0 << Press::moveDown << QStringList{u"B"_s, u"A"_s, u"A"_s};
}

void TestShortcutConfigurationView::rowActsOnItsOwnPosition()
{
    QFETCH(QStringList, stored);
    QFETCH(int, row);
    QFETCH(Press, press);
    QFETCH(QStringList, edited);
    ViewFixture fixture;
    // "Other" in the connect list would reveal an edit that reached the wrong section.
    Editor editor(fixture, {{u"Other"_s}, stored});
    // Created after the editor, so that setting the stored entries can't add to the count.
    QSignalSpy changed(editor.view, &ShortcutConfigurationView::shortcutsChanged);

    ShortcutListRow* pressed = editor.rows(false).at(row);
    QToolButton* button = press == Press::moveUp ? pressed->moveUpButton()
        : press == Press::moveDown               ? pressed->moveDownButton()
                                                 : pressed->removeButton();
    QTest::mouseClick(button, Qt::LeftButton);

    // One press is one change, so whoever listens to the signal is told once.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(editor.view->shortcuts(), (ShortcutConfiguration{{u"Other"_s}, edited}));
    // Fetched again, because the edit may have replaced or removed row widgets, the pressed one
    // included.
    const QList<ShortcutListRow*> rows = editor.rows(false);
    QCOMPARE(rows.size(), edited.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i)->findChild<ElidedLabel*>(u"shortcutName"_s)->text(), edited.at(i));
        // The label counts from one: the row at index 0 reads "1.".
        QCOMPARE(rows.at(i)->findChild<QLabel*>(u"indexText"_s)->text(), u"%1."_s.arg(i + 1));
    }
    QCOMPARE(editor.shows(false, u"emptyText"_s), edited.isEmpty());
    // One data row is enough for the picture; the others would overwrite it under the same name.
    if (qstrcmp(QTest::currentDataTag(), "second of three up") == 0) {
        PiecePictures::save(editor.sheet, u"shortcut-editor-entries"_s);
    }
}

void TestShortcutConfigurationView::moveButtonsAtTheEnds_data()
{
    QTest::addColumn<int>("count");
    QTest::addRow("one entry") << 1;
    QTest::addRow("two entries") << 2;
    QTest::addRow("four entries") << 4;
}

void TestShortcutConfigurationView::moveButtonsAtTheEnds()
{
    QFETCH(int, count);
    QStringList stored;
    for (int i = 0; i < count; ++i) {
        stored.append(u"Shortcut %1"_s.arg(i));
    }
    ViewFixture fixture;
    Editor editor(fixture, {stored, {}});
    const QList<ShortcutListRow*> rows = editor.rows(true);
    QCOMPARE(rows.size(), count);
    for (int i = 0; i < count; ++i) {
        // With a single entry the row is first and last at once, so both move buttons are
        // disabled.
        QCOMPARE(rows.at(i)->moveUpButton()->isEnabled(), i != 0);
        QCOMPARE(rows.at(i)->moveDownButton()->isEnabled(), i != count - 1);
        QVERIFY(rows.at(i)->testButton()->isEnabled());
        QVERIFY(rows.at(i)->removeButton()->isEnabled());
        QCOMPARE(rows.at(i)->testButton()->toolTip(), u"Test this shortcut"_s);
        QCOMPARE(rows.at(i)->removeButton()->toolTip(), u"Remove shortcut"_s);
    }
    // The operations themselves refuse what the disabled buttons would do.
    QSignalSpy changed(editor.view, &ShortcutConfigurationView::shortcutsChanged);
    ShortcutListSection& section = editor.section(true);
    section.moveUp(0);
    section.moveDown(count - 1);
    // The valid positions run from 0 to count - 1, so count is the first one past the end and -1
    // lies just before the start.
    section.remove(count);
    section.remove(-1);
    // Swapping an entry with itself is accepted but must not report a change.
    section.swapItems(0, 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(editor.view->shortcuts().shortcutsOnConnect, stored);
}

void TestShortcutConfigurationView::pickerOffersOnlyNamesNotInItsList()
{
    writeShortcut(u"Desk mode"_s);
    writeShortcut(u"Lights"_s);
    // Needs a file system that tells upper from lower case; elsewhere this would overwrite the
    // "Lights" script.
    writeShortcut(u"lights"_s);
    ShortcutsFixture fixture;
    Editor editor(fixture, {{u"Lights"_s}, {}});

    // A name that differs only in letter case is another shortcut.
    QCOMPARE(editor.offered(true), (QStringList{u"Add a shortcut..."_s, u"Desk mode"_s, u"lights"_s}));
    QCOMPARE(editor.offered(false), (QStringList{u"Add a shortcut..."_s, u"Desk mode"_s, u"Lights"_s, u"lights"_s}));
    // While the prompt is selected there is no name to add, so the button stays disabled.
    QVERIFY(!editor.button(true, u"addButton"_s).isEnabled());

    editor.choose(true, u"Desk mode"_s);
    QCOMPARE(editor.section(true).selectedShortcutToAdd(), u"Desk mode"_s);
    QVERIFY(editor.button(true, u"addButton"_s).isEnabled());
    PiecePictures::save(editor.sheet, u"shortcut-editor-picker"_s);
    QSignalSpy changed(editor.view, &ShortcutConfigurationView::shortcutsChanged);
    QTest::mouseClick(&editor.button(true, u"addButton"_s), Qt::LeftButton);

    QCOMPARE(changed.count(), 1);
    QCOMPARE(editor.view->shortcuts().shortcutsOnConnect, (QStringList{u"Lights"_s, u"Desk mode"_s}));
    // Adding puts the picker back on its prompt, so a second click can't add the same name again.
    QCOMPARE(editor.picker(true).currentText(), u"Add a shortcut..."_s);
    QVERIFY(!editor.button(true, u"addButton"_s).isEnabled());
    QCOMPARE(editor.offered(true), (QStringList{u"Add a shortcut..."_s, u"lights"_s}));
    // The prompt and all three names: what is added to the connect list stays on offer for
    // disconnect.
    QCOMPARE(editor.offered(false).size(), 4);

    editor.choose(true, u"lights"_s);
    QTest::mouseClick(&editor.button(true, u"addButton"_s), Qt::LeftButton);
    // Every listed shortcut is in the list.
    QCOMPARE(editor.offered(true), QStringList{u"Add a shortcut..."_s});
    QVERIFY(!editor.button(true, u"addButton"_s).isEnabled());
    QCOMPARE(editor.offered(false).size(), 4);
}

void TestShortcutConfigurationView::aChoiceSurvivesARefreshThatDropsIt()
{
    writeShortcut(u"Desk mode"_s);
    writeShortcut(u"Lights"_s);
    ShortcutsFixture fixture;
    Editor editor(fixture);
    editor.choose(false, u"Desk mode"_s);
    // The script disappears while its name is chosen but not yet added.
    QFile::remove(shortcutsFolder() + u"/Desk mode"_s);

    QTest::mouseClick(&editor.button(false, u"refreshButton"_s), Qt::LeftButton);
    fixture.queue.runUntilIdle();

    QCOMPARE(editor.offered(false), (QStringList{u"Add a shortcut..."_s, u"Lights"_s}));
    // The chosen name is no longer an item, so the picker has no current one. The section keeps
    // the choice apart from the picker, which is why Add stays enabled and still adds "Desk mode".
    QCOMPARE(editor.picker(false).currentIndex(), -1);
    QVERIFY(editor.button(false, u"addButton"_s).isEnabled());
    QTest::mouseClick(&editor.button(false, u"addButton"_s), Qt::LeftButton);
    QCOMPARE(editor.view->shortcuts().shortcutsOnDisconnect, QStringList{u"Desk mode"_s});
}

void TestShortcutConfigurationView::tryingRunsWithoutHoldingTheEditor()
{
    // Both files lie beside the shortcuts folder, so they aren't listed as shortcuts. init()
    // doesn't clear them either, hence the removals below.
    const QString log = shortcutsFolder() + u"/../runs.log"_s;
    const QString go = shortcutsFolder() + u"/../go"_s;
    QFile::remove(log);
    QFile::remove(go);
    // Runs until the test lets it end.
    writeShortcut(u"Slow one"_s,
                  u"echo start >> '%1'\nwhile [ ! -e '%2' ]; do sleep 0.02; done\necho end >> '%1'"_s.arg(log, go));
    // However the test ends, the runs end before the fixture goes.
    const auto release = qScopeGuard([&go] { QFile(go).open(QIODevice::WriteOnly); });
    ShortcutsFixture fixture;
    // "Not listed" has no script; it gives the list a second row to move during the run.
    const ShortcutConfiguration stored{{u"Slow one"_s, u"Not listed"_s}, {}};
    Editor editor(fixture, stored);
    ConsoleCapture console;

    QTest::mouseClick(editor.rows(true).at(0)->testButton(), Qt::LeftButton);
    fixture.queue.runUntilIdle();
    // The script runs in a process of its own, so its output has to be waited for and can't be had
    // by running the queue.
    QTRY_COMPARE(linesOf(log), QStringList{u"start"_s});

    // The editor is free while the shortcut runs: a second try starts another run at once.
    QTest::mouseClick(editor.rows(true).at(0)->testButton(), Qt::LeftButton);
    fixture.queue.runUntilIdle();
    // A second "start" with no "end" before it shows that the two runs overlap.
    QTRY_COMPARE(linesOf(log), (QStringList{u"start"_s, u"start"_s}));
    // The list stays as it was, and can be edited meanwhile.
    QCOMPARE(editor.view->shortcuts(), stored);
    QTest::mouseClick(editor.rows(true).at(1)->moveUpButton(), Qt::LeftButton);
    QCOMPARE(editor.view->shortcuts().shortcutsOnConnect, (QStringList{u"Not listed"_s, u"Slow one"_s}));

    // Opening for writing creates the file, and both waiting loops end when they see it.
    QFile(go).open(QIODevice::WriteOnly);
    QTRY_COMPARE(linesOf(log), (QStringList{u"start"_s, u"start"_s, u"end"_s, u"end"_s}));
    // Each run hands its outcome to the main queue; nothing of it shows in the editor.
    QTRY_COMPARE(fixture.queue.pendingCount(), std::size_t(2));
    fixture.queue.runUntilIdle();
    // Counted after the queue has run, since the outcome is reported by those two jobs; there is
    // one message for each run.
    QCOMPARE(console.lines().filter(u"Shortcut 'Slow one' executed successfully"_s).size(), 2);
    QCOMPARE(editor.view->shortcuts().shortcutsOnConnect, (QStringList{u"Not listed"_s, u"Slow one"_s}));
}

void TestShortcutConfigurationView::openShortcutsAppOpensTheFolder_data()
{
    QTest::addColumn<bool>("blocked");
    QTest::addRow("folder missing") << false;
    QTest::addRow("a file where the folder goes") << true;
}

void TestShortcutConfigurationView::openShortcutsAppOpensTheFolder()
{
    QFETCH(bool, blocked);
    if (blocked) {
        // The parent folder may be missing, and creating a file doesn't create the folders above
        // it.
        QDir().mkpath(QFileInfo(shortcutsFolder()).path());
        QFile file(shortcutsFolder());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The plain fixture will do, as opening the folder needs no listed shortcuts.
    ViewFixture fixture;
    Editor editor(fixture);
    auto* open = editor.view->findChild<QToolButton*>(u"openShortcutsAppButton"_s);
    QCOMPARE(open->text(), u"Open Shortcuts App"_s);

    QTest::mouseClick(open, Qt::LeftButton);

    if (blocked) {
        // The folder can't be created where a file stands, so no URL may be handed on.
        QVERIFY(fixture.openedUrls.isEmpty());
        return;
    }
    // init() removed the folder, so the click itself must have created it before opening it.
    QVERIFY(QFileInfo(shortcutsFolder()).isDir());
    // Pins the place within the user's configuration folder, where users keep their scripts.
    QCOMPARE(shortcutsFolder(), qEnvironmentVariable("XDG_CONFIG_HOME") + u"/dorvanquist/shortcuts"_s);
    QCOMPARE(fixture.openedUrls, QList<QUrl>{QUrl::fromLocalFile(shortcutsFolder())});
}

void TestShortcutConfigurationView::aListingAfterTheEditorIsGoneDoesNothing()
{
    writeShortcut(u"Lights"_s);
    ShortcutsFixture fixture;
    ConsoleCapture console;
    {
        ShortcutConfigurationView view(fixture.environment());
        view.show();
        // Exactly one job, the listing, is waiting when the view is destroyed at the end of this
        // block.
        QCOMPARE(fixture.queue.pendingCount(), std::size_t(1));
    }
    // Runs the job after its view is gone. It must find that out first and return.
    fixture.queue.runUntilIdle();
    QCOMPARE(fixture.queue.pendingCount(), std::size_t(0));
    // No message and no stored result: the listing is dropped before it starts, and not merely
    // ignored when it ends.
    QVERIFY(console.lines().filter(u"Discovering shortcuts"_s).isEmpty());
    QVERIFY(fixture.shortcuts.shortcuts().isEmpty());
}

// The moc output has to follow the class, since its Q_OBJECT declaration stands in this source
// file.
DORVANQUIST_TEST_MAIN(TestShortcutConfigurationView)
#include "tst_shortcutconfigurationview.moc"
