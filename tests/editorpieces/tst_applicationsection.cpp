/*
 * Drives the application picker through real desktop entries, real clicks and the accessibility
 * interface, and compares what the section reports with what its rows show. Before each test
 * init() writes the same five entries. A test then builds a PickerFixture, puts a section on
 * screen with Picker, calls loadApplications() and lets finishScans() deliver the result. Tests
 * about the time in between hold the scan back or run the pool wait and the queue separately.
 * Fixtures are declared before pickers because the section's environment refers back to the
 * fixture.
 */
#include "tests/editorpieces/PickerFixture.h"
#include "tests/editorpieces/PiecePictures.h"
#include "tests/support/TestEnvironment.h"
#include "ui/editors/AppSelectionRow.h"
#include "ui/editors/ApplicationSection.h"
#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolImage.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QStringList namesOf(const QList<ApplicationInfo>& applications)
{
    QStringList names;
    for (const ApplicationInfo& app : applications) {
        names.append(app.name);
    }
    return names;
}

// The rows the user sees, top to bottom, and the names of those that show as chosen.
QList<AppSelectionRow*> visibleRows(const ApplicationSection& section)
{
    QList<AppSelectionRow*> rows;
    // The search is recursive and returns rows in the order of the object tree, which need not be
    // the order on screen, hence the sort below.
    for (AppSelectionRow* row : section.findChildren<AppSelectionRow*>()) {
        // Asks whether a row is hidden within the section, not whether it can be seen right now: a
        // row scrolled out of the list's box still counts, one hidden by a search does not.
        if (row->isVisibleTo(&section)) {
            rows.append(row);
        }
    }
    std::sort(
        rows.begin(), rows.end(), [](const AppSelectionRow* a, const AppSelectionRow* b) { return a->y() < b->y(); });
    return rows;
}

QStringList visibleNames(const ApplicationSection& section)
{
    QStringList names;
    for (const AppSelectionRow* row : visibleRows(section)) {
        names.append(row->app().name);
    }
    return names;
}

// Covers shown rows only. A selection that the search hides is missing here while selectedApp()
// still holds it, so tests about hidden selections ask both.
QStringList selectedNames(const ApplicationSection& section)
{
    QStringList names;
    for (const AppSelectionRow* row : visibleRows(section)) {
        if (row->isSelected()) {
            names.append(row->app().name);
        }
    }
    return names;
}

// The names of the scan's records, as the catalogue orders them.
QStringList catalogueNames(PickerFixture& fixture)
{
    // Scans afresh on the calling thread and goes past the environment's callback, so the
    // fixture's scan counter stays as it was. The folders are read at the time of the call, so
    // entries must not change between the section's scan and this one.
    return namesOf(ApplicationInfo::scanInstalledApplications(fixture.catalogue.reader, fixture.catalogue.folders));
}

AppSelectionRow* rowNamed(const ApplicationSection& section, const QString& name)
{
    for (AppSelectionRow* row : visibleRows(section)) {
        if (row->app().name == name) {
            return row;
        }
    }
    // Also the result for a record that exists but is hidden by the search, so clear the search
    // before looking up a row to click.
    return nullptr;
}

// The section as a sheet holds it, on screen.
struct Picker
{
    explicit Picker(PickerFixture& fixture) : section(new ApplicationSection(fixture.pickerEnvironment(), &sheet))
    {
        auto* layout = new QVBoxLayout(&sheet);
        layout->addWidget(section);
        // The stretch takes the spare height, so the section sits at the top of the sheet instead
        // of being pulled to fill it.
        layout->addStretch();
        sheet.resize(500, 420);
        sheet.show();
    }

    void search(const QString& text) { section->findChild<QLineEdit*>(u"searchField"_s)->setText(text); }
    void browse() { QTest::mouseClick(section->findChild<QPushButton*>(u"BrowseButton"_s), Qt::LeftButton); }

    // Has to stay declared before the section pointer: members are built in this order, and the
    // section receives the sheet as its parent. The sheet owns the section and deletes it when the
    // Picker goes out of scope.
    QWidget sheet;
    ApplicationSection* section;
};

// What the user does in the file dialog in browse(): two choices that give an application, and two
// that have to leave everything as it was.
enum class Browsed { listedEntry, entryOutsideTheFolders, cancel, unreadableEntry };

} // namespace

// Lets the enum be a column of test data. The macro specialises a Qt template, so it has to stand
// outside the anonymous namespace.
Q_DECLARE_METATYPE(Browsed)

class TestApplicationSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void showsTheLoadingRowUntilTheScanResultRuns();
    void searchFiltersByNameThenId_data();
    void searchFiltersByNameThenId();
    void searchThatHidesTheSelectionKeepsIt();
    void recordsWithOneIdShowAsSelectedTogether();
    void browse_data();
    void browse();
    void browseWhileTheScanRunsKeepsTheSelection();
    void everyLoadScansAgain();
    void aScanEndingAfterTheSectionIsGoneChangesNothing();
    void rowShowsTheApplication();
    void screenReaderHearsAndChoosesRows();

private:
    // Folder of the user's own entries, set again by init() before each test and each data row.
    QString m_applications;
};

void TestApplicationSection::initTestCase()
{
    // Runs ahead of the first init() and so ahead of the first scan, which is needed because the
    // data folders must be set before GIO is first used.
    PickerFixture::prepareEnvironment();
}

// Starts each test and each data row from the same five entries, whatever the one before added to
// this folder. Several tests count on exactly five. The file name without its suffix becomes the
// id, so "Files" has the id org.example.Nautilus.
void TestApplicationSection::init()
{
    m_applications = PickerFixture::emptyApplicationsFolder();
    PickerFixture::writeApplication(m_applications, u"org.example.TextEditor.desktop"_s, u"Text Editor"_s);
    PickerFixture::writeApplication(m_applications, u"org.example.Nautilus.desktop"_s, u"Files"_s);
    // Name and id share no word, so a search for "com.apple" that lists Rhythm can only have
    // matched the id.
    PickerFixture::writeApplication(m_applications, u"com.apple.Music.desktop"_s, u"Rhythm"_s);
    // Precomposed É.
    PickerFixture::writeApplication(m_applications, u"fr.ecrits.desktop"_s, u"\u00C9crits"_s);
    PickerFixture::writeApplication(m_applications, u"ZetaTool.desktop"_s, u"zeta tool"_s);
}

// Does the two halves of finishScans() by hand, so that the state between them can be checked:
// scan finished, result not yet taken over.
void TestApplicationSection::showsTheLoadingRowUntilTheScanResultRuns()
{
    PickerFixture fixture;
    Picker picker(fixture);
    auto* loading = picker.section->findChild<QWidget*>(u"loadingRow"_s);
    auto* list = picker.section->findChild<QScrollArea*>(u"applicationList"_s);
    QVERIFY(loading && list);
    // From the first drawing on, before any scan was asked for.
    QVERIFY(picker.section->isLoadingApps());
    QVERIFY(loading->isVisible());
    QVERIFY(!list->isVisible());
    QCOMPARE(loading->findChild<QLabel*>(u"loadingText"_s)->text(), u"Loading applications..."_s);
    PiecePictures::save(picker.sheet, u"application-section-loading"_s);

    QSignalSpy loaded(picker.section, &ApplicationSection::applicationsLoaded);
    picker.section->loadApplications();
    // Only waits for the worker. Nothing here runs the main queue, so the section cannot have
    // received the list yet.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(fixture.scans.load(), 1);
    // The scan has ended, but its result waits for the main queue.
    QVERIFY(picker.section->isLoadingApps());
    QVERIFY(picker.section->availableApps().isEmpty());

    fixture.queue.runUntilIdle();
    QCOMPARE(loaded.count(), 1);
    QVERIFY(!picker.section->isLoadingApps());
    QVERIFY(!loading->isVisible());
    QVERIFY(list->isVisible());
    // In the catalogue's order.
    QCOMPARE(visibleNames(*picker.section), catalogueNames(fixture));
    QCOMPARE(visibleNames(*picker.section).size(), 5);
    // The box has a height limit of its own and scrolls beyond it instead of growing with the
    // number of applications.
    QVERIFY(list->height() <= 200);
    QVERIFY(selectedNames(*picker.section).isEmpty());
    QVERIFY(!picker.section->selectedApp());
    PiecePictures::save(picker.sheet, u"application-section-list"_s);
}

void TestApplicationSection::searchFiltersByNameThenId_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("listed");

    // The whole list, in the catalogue's order.
    QTest::addRow("empty text") << QString() << QStringList{u"*"_s};
    // Case is ignored: "EDIT" finds the "Edit" in "Text Editor".
    QTest::addRow("name fragment in another case") << u"EDIT"_s << QStringList{u"Text Editor"_s};
    QTest::addRow("id fragment") << u"com.apple"_s << QStringList{u"Rhythm"_s};
    // Neither name contains the text, so both are found by id, org.example.Nautilus and
    // org.example.TextEditor.
    QTest::addRow("fragment of several ids") << u"org.example"_s << QStringList{u"Files"_s, u"Text Editor"_s};
    // A lone space is a search like any other, not an empty one. Two names contain a space and no
    // id does, so two of the five remain.
    QTest::addRow("one space") << u" "_s << QStringList{u"Text Editor"_s, u"zeta tool"_s};
    // "Files" has no space in front of it, so the text matches nothing. Trimming the search would
    // make this row fail.
    QTest::addRow("spaces are not trimmed") << u" files"_s << QStringList{};
    QTest::addRow("lower case of a capital with accent") << u"\u00E9cr"_s << QStringList{u"\u00C9crits"_s};
    // E followed by a combining accent has to match the single precomposed character in the
    // entry's name, although the two strings differ in length and code points.
    QTest::addRow("decomposed accent") << u"E\u0301crits"_s << QStringList{u"\u00C9crits"_s};
    // The id matches; the name alone would not.
    QTest::addRow("accents count, in the name only") << u"ecrits"_s << QStringList{u"\u00C9crits"_s};
    QTest::addRow("accents count") << u"r\u00E9"_s << QStringList{};
    QTest::addRow("nothing matches") << u"xyz"_s << QStringList{};
}

void TestApplicationSection::searchFiltersByNameThenId()
{
    QFETCH(QString, search);
    QFETCH(QStringList, listed);
    PickerFixture fixture;
    Picker picker(fixture);
    picker.section->loadApplications();
    fixture.finishScans();

    picker.search(search);
    // The data function has no fixture to scan with, so it marks the whole list with "*", replaced
    // here by the names in the catalogue's order.
    if (listed == QStringList{u"*"_s}) {
        listed = catalogueNames(fixture);
    }

    QCOMPARE(picker.section->appSearchText(), search);
    // The model's filtered list and the rows on screen are checked separately, since either could
    // be right while the other is stale.
    QCOMPARE(namesOf(picker.section->filteredApps()), listed);
    QCOMPARE(visibleNames(*picker.section), listed);
    // Filtering narrows the view only; the full list keeps its five records.
    QCOMPARE(picker.section->availableApps().size(), 5);
    if (listed.isEmpty()) {
        // The box stays, empty.
        QVERIFY(picker.section->findChild<QScrollArea*>(u"applicationList"_s)->isVisible());
    }
    // The tag is a char pointer, so its text is compared, not its address. The strings must match
    // the row names in the data function, or the picture is no longer saved.
    if (qstrcmp(QTest::currentDataTag(), "one space") == 0) {
        PiecePictures::save(picker.sheet, u"application-section-search"_s);
    }
    if (qstrcmp(QTest::currentDataTag(), "nothing matches") == 0) {
        PiecePictures::save(picker.sheet, u"application-section-no-match"_s);
    }
}

void TestApplicationSection::searchThatHidesTheSelectionKeepsIt()
{
    PickerFixture fixture;
    Picker picker(fixture);
    picker.section->loadApplications();
    fixture.finishScans();
    // Created after loading, so it counts only what the clicks and searches below cause.
    QSignalSpy changed(picker.section, &ApplicationSection::selectedAppChanged);

    QTest::mouseClick(rowNamed(*picker.section, u"Files"_s), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(picker.section->selectedApp()->id, u"org.example.Nautilus"_s);
    QCOMPARE(selectedNames(*picker.section), QStringList{u"Files"_s});
    PiecePictures::save(picker.sheet, u"application-section-selected"_s);

    picker.search(u"edit"_s);
    QCOMPARE(visibleNames(*picker.section), QStringList{u"Text Editor"_s});
    QCOMPARE(picker.section->selectedApp()->id, u"org.example.Nautilus"_s);

    picker.search(QString());
    QCOMPARE(selectedNames(*picker.section), QStringList{u"Files"_s});
    // Still the one signal from the click: neither narrowing nor clearing the search announced a
    // new selection.
    QCOMPARE(changed.count(), 1);

    // Another tap moves the selection.
    QTest::mouseClick(rowNamed(*picker.section, u"zeta tool"_s), Qt::LeftButton);
    QCOMPARE(selectedNames(*picker.section), QStringList{u"zeta tool"_s});
    QCOMPARE(picker.section->selectedApp()->path, m_applications + u"/ZetaTool.desktop"_s);
}

void TestApplicationSection::recordsWithOneIdShowAsSelectedTogether()
{
    // The same entry in the data folders and in the user's own folder.
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // XDG_DATA_DIRS is used as one path here, which holds only while it names a single folder.
    const QString system = PickerFixture::writeApplication(
        dataDirs + u"/applications"_s, u"org.example.Twin.desktop"_s, u"Twin (system)"_s);
    PickerFixture::writeApplication(m_applications, u"org.example.Twin.desktop"_s, u"Twin (user)"_s);
    PickerFixture fixture;
    Picker picker(fixture);
    picker.section->loadApplications();
    fixture.finishScans();
    QVERIFY(rowNamed(*picker.section, u"Twin (system)"_s) && rowNamed(*picker.section, u"Twin (user)"_s));

    QTest::mouseClick(rowNamed(*picker.section, u"Twin (user)"_s), Qt::LeftButton);

    // Rows compare ids, not paths, so one click marks both. The selection itself is still a single
    // record, checked next by its name.
    QCOMPARE(selectedNames(*picker.section), (QStringList{u"Twin (system)"_s, u"Twin (user)"_s}));
    // The record kept is the one tapped.
    QCOMPARE(picker.section->selectedApp()->name, u"Twin (user)"_s);
    // init() empties only the user's folder. Left in the data folder, this entry would be a sixth
    // one in the tests that follow.
    QFile::remove(system);
}

void TestApplicationSection::browse_data()
{
    QTest::addColumn<Browsed>("browsed");
    QTest::addRow("a listed entry") << Browsed::listedEntry;
    QTest::addRow("an entry outside the folders") << Browsed::entryOutsideTheFolders;
    QTest::addRow("cancel") << Browsed::cancel;
    QTest::addRow("an entry that cannot be read") << Browsed::unreadableEntry;
}

// Each row starts with Rhythm selected, answers the file dialog through chosenFile, and checks the
// selection, the full list and the number of change signals. An empty chosenFile means the dialog
// was cancelled.
void TestApplicationSection::browse()
{
    QFETCH(Browsed, browsed);
    QTemporaryDir elsewhere;
    PickerFixture fixture;
    Picker picker(fixture);
    picker.section->loadApplications();
    fixture.finishScans();
    // Something must be selected beforehand, or the cancelled and unreadable cases could not show
    // that the old selection is kept.
    QTest::mouseClick(rowNamed(*picker.section, u"Rhythm"_s), Qt::LeftButton);
    const QList<ApplicationInfo> before = picker.section->availableApps();
    // Starts after the click on Rhythm, so a count of 1 below comes from browsing alone.
    QSignalSpy changed(picker.section, &ApplicationSection::selectedAppChanged);
    // A search that hides what is browsed to.
    picker.search(u"edit"_s);

    switch (browsed) {
    case Browsed::listedEntry:
        fixture.chosenFile = m_applications + u"/org.example.Nautilus.desktop"_s;
        break;
    case Browsed::entryOutsideTheFolders:
        // Its name sorts last, but it goes first.
        fixture.chosenFile =
            PickerFixture::writeApplication(elsewhere.path(), u"org.example.Zzz.desktop"_s, u"Zzz Outside"_s);
        break;
    case Browsed::cancel:
        fixture.chosenFile.clear();
        break;
    case Browsed::unreadableEntry:
        // An entry of type Link describes no application to start, so it exercises a chosen file
        // that gives no record.
        fixture.chosenFile =
            CatalogueFixture::writeEntry(elsewhere.path(), u"Broken.desktop"_s, {u"Type=Link"_s, u"URL=x"_s});
        break;
    }
    picker.browse();

    // Reads the file with the same function the environment gives the section, so both agree on
    // whether it holds an application. No value covers cancelling and the unreadable entry alike.
    const std::optional<ApplicationInfo> expected = fixture.chosenFile.isEmpty()
        ? std::nullopt
        : ApplicationInfo::fromEntry(fixture.chosenFile, fixture.catalogue.reader, fixture.catalogue.folders);
    if (!expected) {
        QCOMPARE(changed.count(), 0);
        QCOMPARE(picker.section->selectedApp()->name, u"Rhythm"_s);
        QCOMPARE(namesOf(picker.section->availableApps()), namesOf(before));
        return;
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(picker.section->selectedApp()->id, expected->id);
    QCOMPARE(picker.section->selectedApp()->path, fixture.chosenFile);
    if (browsed == Browsed::listedEntry) {
        // The entry is already in the list, so browsing to it selects it without adding a second
        // record.
        QCOMPARE(namesOf(picker.section->availableApps()), namesOf(before));
        // "edit" hides Files, and selectedNames() sees only shown rows, so the search is cleared
        // first.
        picker.search(QString());
        QCOMPARE(selectedNames(*picker.section), QStringList{u"Files"_s});
    } else {
        // A record from outside is put in front of the five scanned ones, which keep their order,
        // giving six.
        QCOMPARE(namesOf(picker.section->availableApps()), QStringList{expected->name} + namesOf(before));
        // Selected, but hidden by the search.
        QVERIFY(!visibleNames(*picker.section).contains(expected->name));
        picker.search(QString());
        QCOMPARE(visibleNames(*picker.section).first(), expected->name);
        QCOMPARE(selectedNames(*picker.section), QStringList{expected->name});
    }
}

void TestApplicationSection::browseWhileTheScanRunsKeepsTheSelection()
{
    QTemporaryDir elsewhere;
    PickerFixture fixture;
    // Set before loadApplications(), because the scan looks at the flag as soon as it starts and
    // would otherwise run straight through.
    fixture.holdScans = true;
    Picker picker(fixture);
    picker.section->loadApplications();
    fixture.chosenFile =
        PickerFixture::writeApplication(elsewhere.path(), u"org.example.Outside.desktop"_s, u"Outside"_s);

    picker.browse();

    // Browse works while the list loads.
    QVERIFY(picker.section->isLoadingApps());
    QCOMPARE(picker.section->selectedApp()->name, u"Outside"_s);
    // The scan is still held, so the browsed record is the only one in the list.
    QCOMPARE(namesOf(picker.section->availableApps()), QStringList{u"Outside"_s});

    // One permit for the one held scan. It has to come before finishScans(), which waits for that
    // scan on this same thread and would block.
    fixture.scanRelease.release();
    fixture.finishScans();
    QVERIFY(!picker.section->isLoadingApps());
    // The scan's list replaces the whole list; the selection stays.
    QVERIFY(!namesOf(picker.section->availableApps()).contains(u"Outside"_s));
    QCOMPARE(picker.section->availableApps().size(), 5);
    QCOMPARE(picker.section->selectedApp()->name, u"Outside"_s);
    // The selected record has no row any more, so nothing shows as chosen although selectedApp()
    // still returns it.
    QVERIFY(selectedNames(*picker.section).isEmpty());
}

void TestApplicationSection::everyLoadScansAgain()
{
    PickerFixture fixture;
    Picker picker(fixture);
    picker.section->loadApplications();
    fixture.finishScans();
    QTest::mouseClick(rowNamed(*picker.section, u"Files"_s), Qt::LeftButton);
    // Written after the first scan has been read, so only a second look at the folders can find
    // it.
    PickerFixture::writeApplication(m_applications, u"org.example.New.desktop"_s, u"New One"_s);

    picker.section->loadApplications();
    // The new result needs the main queue, which has not run yet, so the loading state can be
    // checked without holding the scan.
    QVERIFY(picker.section->isLoadingApps());
    fixture.finishScans();

    QCOMPARE(fixture.scans.load(), 2);
    QVERIFY(visibleNames(*picker.section).contains(u"New One"_s));
    // The selection made in the first list also shows in the second, because its id is found
    // again.
    QCOMPARE(selectedNames(*picker.section), QStringList{u"Files"_s});
}

// Ends the section while its scan is held, then lets the scan finish. The fixture lives on outside
// the inner block, since the scan still uses its semaphore, counter and catalogue.
void TestApplicationSection::aScanEndingAfterTheSectionIsGoneChangesNothing()
{
    PickerFixture fixture;
    fixture.holdScans = true;
    QPointer<ApplicationSection> section;
    {
        Picker picker(fixture);
        section = picker.section;
        section->loadApplications();
    }
    // The QPointer became null when the sheet deleted its child, which proves the section was gone
    // before the scan is released.
    QVERIFY(!section);
    fixture.scanRelease.release();
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(fixture.scans.load(), 1);
    // The worker hands over its result even though nobody is left to take it. finishScans() would
    // run the queue at once and hide this step.
    QCOMPARE(fixture.queue.pendingCount(), std::size_t(1));
    // The result is dropped; under the address sanitizer a touch of the dead section would fail.
    fixture.queue.runUntilIdle();
    QCOMPARE(fixture.queue.pendingCount(), std::size_t(0));
}

// Builds two rows directly from records, without catalogue or section, to check one chosen row
// with an icon and one plain row without.
void TestApplicationSection::rowShowsTheApplication()
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // A name that looks like markup has to appear letter for letter, both in the label and for a
    // screen reader.
    ApplicationInfo withIcon{
        u"org.example.Markup"_s, u"<b>Bold</b>"_s, u"/x/org.example.Markup.desktop"_s, QIcon(QPixmap(QSize(32, 32)))};
    const ApplicationInfo withoutIcon{u"org.example.Plain"_s, u"Plain"_s, u"/x/p.desktop"_s, std::nullopt};
    auto* selected = new AppSelectionRow(withIcon, true, &host);
    auto* plain = new AppSelectionRow(withoutIcon, false, &host);
    layout->addWidget(selected);
    layout->addWidget(plain);
    host.resize(400, host.sizeHint().height());
    host.show();

    QCOMPARE(selected->findChild<ElidedLabel*>(u"appName"_s)->text(), u"<b>Bold</b>"_s);
    QCOMPARE(selected->findChild<ElidedLabel*>(u"appId"_s)->text(), u"org.example.Markup"_s);
    QCOMPARE(selected->accessibleName(), u"<b>Bold</b>"_s);
    QVERIFY(selected->findChild<SymbolImage*>(u"selectedMark"_s)->isVisible());
    QVERIFY(!selected->findChild<SymbolImage*>(u"unselectedMark"_s)->isVisible());
    QCOMPARE(selected->findChild<SymbolImage*>(u"selectedMark"_s)->color(), NamedColors::accent(host.palette()));
    QVERIFY(plain->findChild<SymbolImage*>(u"unselectedMark"_s)->isVisible());
    QVERIFY(!plain->findChild<SymbolImage*>(u"selectedMark"_s)->isVisible());
    QCOMPARE(selected->findChild<ElidedLabel*>(u"appName"_s)->font().weight(), QFont::Medium);
    QCOMPARE(plain->findChild<ElidedLabel*>(u"appName"_s)->font().weight(), QFont::Normal);
    QCOMPARE(selected->findChild<QLabel*>(u"appIcon"_s)->size(), QSize(24, 24));
    // Both variants name their icon place appIcon, but only the one with an icon uses a QLabel.
    // The lookup by QLabel therefore finds nothing here, while the lookup by QWidget below does,
    // at the same 24 by 24 size so that names line up.
    QVERIFY(!plain->findChild<QLabel*>(u"appIcon"_s));
    QCOMPARE(plain->findChild<QWidget*>(u"appIcon"_s)->size(), QSize(24, 24));
    QVERIFY(plain->findChild<SymbolImage*>(u"appSymbol"_s));

    // A click is the list's to act on; the row does not choose itself.
    QSignalSpy clicked(plain, &AppSelectionRow::clicked);
    // Lands on a label inside the row and still has to come out as one clicked() of the row.
    QTest::mouseClick(plain->findChild<ElidedLabel*>(u"appId"_s), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!plain->isSelected());
    PiecePictures::save(host, u"app-selection-rows"_s);
}

// Chooses a row through the accessibility interface alone, with no mouse event, and expects the
// same selection a click would give.
void TestApplicationSection::screenReaderHearsAndChoosesRows()
{
    PickerFixture fixture;
    Picker picker(fixture);
    picker.section->loadApplications();
    fixture.finishScans();
    AppSelectionRow* row = rowNamed(*picker.section, u"Files"_s);
    // Qt owns the interface and drops it together with the row, so it must not be deleted here.
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(row);
    QVERIFY(heard && heard->actionInterface());
    QCOMPARE(heard->role(), QAccessible::CheckBox);
    QCOMPARE(heard->text(QAccessible::Name), u"Files"_s);
    QVERIFY(!heard->state().checked);

    const QStringList actions = heard->actionInterface()->actionNames();
    QVERIFY(!actions.isEmpty());
    // Takes the first action the row offers instead of a fixed name, so the test does not depend
    // on what that action is called.
    heard->actionInterface()->doAction(actions.first());

    QVERIFY(picker.section->selectedApp().has_value());
    QCOMPARE(picker.section->selectedApp()->name, u"Files"_s);
    // Asks the same interface again, which relies on choosing a row updating it in place.
    // Replacing the row object would leave this pointer dangling.
    QVERIFY(heard->state().checked);
    QCOMPARE(selectedNames(*picker.section), QStringList{u"Files"_s});
}

// The .moc include has to follow because the Q_OBJECT class is declared in a source file, not in a
// header.
DORVANQUIST_TEST_MAIN(TestApplicationSection)
#include "tst_applicationsection.moc"
