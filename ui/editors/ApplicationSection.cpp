/*
 * Offers applications to choose from, filled by a background scan and extended by browsing. The
 * row widgets are themselves the list: each holds its record, and the available and filtered lists
 * are read back from them. Both sources end in showApplications(), which rebuilds the rows and
 * then reapplies the selection and the search. The selection is a separate copy matched to rows by
 * id, so it outlives a rebuild. Apart from the scan itself, everything here works on widgets and
 * belongs on the main thread.
 */
#include "ui/editors/ApplicationSection.h"

#include "core/model/TextComparison.h"
#include "platform/MainQueue.h"
#include "ui/editors/AppSelectionRow.h"
#include "ui/editors/LoadingRow.h"
#include "ui/toolkit/MakeLabel.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/RoundedPanel.h"
#include "ui/toolkit/StandardSpacing.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/SymbolLabel.h"
#include "ui/toolkit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>

namespace {

constexpr int listMaximumHeight = 200;
// An empty list still shows its box, one row high.
constexpr int listEmptyHeight = 40;

QColor secondaryWithOpacity(const QPalette& palette, qreal opacity)
{
    QColor color = NamedColors::secondary(palette);
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// Both sides are brought to the composed form first, so an "é" typed as "e" plus a combining
// accent finds a name that stores it as one character.
bool containsText(const QString& text, const QString& search)
{
    return text.normalized(QString::NormalizationForm_C)
        .contains(search.normalized(QString::NormalizationForm_C), Qt::CaseInsensitive);
}

} // namespace

ApplicationSection::ApplicationSection(const ViewEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_searchField(new QLineEdit(this))
    , m_loadingRow(makeLoadingRow(tr("Loading applications..."), this))
    , m_listBox(new QScrollArea(this))
    , m_rowLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("ApplicationSection"));
    // As high as its content: a sheet's spare room goes elsewhere.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto* title = new SymbolLabel(tr("Select Application"), QStringLiteral("2.circle.fill"), this);
    title->setObjectName(QStringLiteral("applicationTitle"));
    title->setFont(textStyleFont(TextStyle::Headline));

    auto* searchBox = new RoundedPanel(8, secondaryWithOpacity(palette(), 0.1), this);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* magnifier = new SymbolImage(QStringLiteral("magnifyingglass"), searchBox);
    magnifier->setColor(NamedColors::secondary(palette()));
    // The field was created in the initialiser list, before the box existed, with the section as
    // its parent. Here it moves into the box whose layout will hold it.
    m_searchField->setParent(searchBox);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(tr("Search applications..."));
    m_searchField->setAccessibleName(tr("Search applications"));
    m_searchField->setFrame(false);
    QPalette fieldPalette = m_searchField->palette();
    // A transparent base lets the tint of the rounded box show through the field.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    m_searchField->setPalette(fieldPalette);
    auto* searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(8, 8, 8, 8);
    searchLayout->setSpacing(standardSpacing(*this, Qt::Horizontal));
    searchLayout->addWidget(magnifier, 0, Qt::AlignVCenter);
    searchLayout->addWidget(m_searchField, 1, Qt::AlignVCenter);
    connect(m_searchField, &QLineEdit::textChanged, this, &ApplicationSection::applySearch);

    auto* orText = new QLabel(tr("Or"), this);
    orText->setObjectName(QStringLiteral("orText"));
    orText->setFont(textStyleFont(TextStyle::Caption));
    NamedColors::applyForeground(*orText, NamedColors::secondary(palette()));
    auto* browseButton = new QPushButton(this);
    browseButton->setObjectName(QStringLiteral("BrowseButton"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Return in the search
    // field could then open the file chooser.
    browseButton->setAutoDefault(false);
    makeLabel(*browseButton, tr("Browse..."), QStringLiteral("folder"));
    connect(browseButton, &QPushButton::clicked, this, &ApplicationSection::browseForApplication);
    auto* browseRow = new QHBoxLayout;
    browseRow->setSpacing(standardSpacing(*this, Qt::Horizontal));
    browseRow->addWidget(orText, 0, Qt::AlignVCenter);
    browseRow->addWidget(browseButton, 0, Qt::AlignVCenter);
    browseRow->addStretch();

    // The list box: a tinted, rounded box that grows with its rows up to its maximum height.
    auto* rows = new RoundedPanel(8, secondaryWithOpacity(palette(), 0.05));
    rows->setObjectName(QStringLiteral("applicationRows"));
    // The row layout was created without a parent; the panel owns it from here on, and setWidget()
    // below gives the panel to the scroll area. m_rowLayout stays usable as long as that panel is
    // the scroll area's widget.
    rows->setLayout(m_rowLayout);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(4);
    m_rowLayout->setAlignment(Qt::AlignTop);
    m_listBox->setObjectName(QStringLiteral("applicationList"));
    m_listBox->setFrameShape(QFrame::NoFrame);
    m_listBox->setWidgetResizable(true);
    m_listBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listBox->viewport()->setAutoFillBackground(false);
    m_listBox->setWidget(rows);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(searchBox);
    layout->addLayout(browseRow);
    layout->addWidget(m_loadingRow);
    layout->addWidget(m_listBox);
    // The section starts in its loading state, before any scan was asked for. applySearch() then
    // gives the still empty box its first height.
    showLoading(true);
    applySearch();
}

QList<ApplicationInfo> ApplicationSection::availableApps() const
{
    QList<ApplicationInfo> applications;
    for (const AppSelectionRow* row : m_rows) {
        applications.append(row->app());
    }
    return applications;
}

QList<ApplicationInfo> ApplicationSection::filteredApps() const
{
    QList<ApplicationInfo> applications;
    const QString search = appSearchText();
    for (const AppSelectionRow* row : m_rows) {
        // Tests the text again instead of asking whether the row is visible, because rows also
        // count as invisible while the whole box is hidden for loading.
        if (matchesSearch(row->app(), search)) {
            applications.append(row->app());
        }
    }
    return applications;
}

QString ApplicationSection::appSearchText() const
{
    return m_searchField->text();
}

bool ApplicationSection::matchesSearch(const ApplicationInfo& app, const QString& text)
{
    return text.isEmpty() || containsText(app.name, text) || containsText(app.id, text);
}

void ApplicationSection::loadApplications()
{
    showLoading(true);
    // The scan opens every entry and looks up every icon, so it runs off the main thread and
    // touches nothing of the view; only its result comes back, by the main queue.
    QPointer<ApplicationSection> section(this);
    // The scan function is copied so that the worker does not reach through the section, which may
    // be deleted meanwhile. The queue is captured by address and must outlive the scan.
    auto scan = m_environment.scanApplications;
    MainQueue* queue = &m_environment.mainQueue;
    // Dropping the returned future neither waits for the scan nor cancels it.
    static_cast<void>(QtConcurrent::run([section, scan, queue] {
        QList<ApplicationInfo> applications = scan();
        queue->async([section, applications = std::move(applications)] {
            // The guard is tested on the main thread, where widgets are also destroyed, so the
            // section cannot vanish between the test and the call. The worker only passes the
            // pointer along.
            if (section) {
                section->applyScanResult(applications);
            }
        });
    }));
}

// The signal comes last, so a listener finds the new rows in place and the loading state ended.
// The selection is not touched: its row is marked again if the result lists its id.
void ApplicationSection::applyScanResult(const QList<ApplicationInfo>& applications)
{
    showApplications(applications);
    showLoading(false);
    Q_EMIT applicationsLoaded();
}

void ApplicationSection::browseForApplication()
{
    const QString path = m_environment.chooseApplicationFile(window());
    // An empty path means that nothing was chosen.
    if (path.isEmpty()) {
        return;
    }
    const std::optional<ApplicationInfo> app = m_environment.applicationAtPath(path);
    if (!app) {
        return;
    }
    const QList<ApplicationInfo> listed = availableApps();
    const bool isListed = std::any_of(listed.cbegin(), listed.cend(), [&app](const ApplicationInfo& other) {
        return TextComparison::sameText(other.id, app->id);
    });
    if (!isListed) {
        // For a list of A and B, browsing to C gives C, A, B; browsing to B keeps the order and
        // only selects B. availableApps() returned copies, so the records survive the deletion of
        // the rows they came from.
        showApplications(QList<ApplicationInfo>{*app} + listed);
    }
    selectApp(*app);
}

void ApplicationSection::selectApp(const ApplicationInfo& app)
{
    // The record is copied before anything else happens, as a click passes a reference into the
    // row itself. The signal is emitted on every call, also when the same application is picked
    // again.
    m_selectedApp = app;
    applySelection();
    Q_EMIT selectedAppChanged();
}

// Deletes the old rows at once, so it must not run inside a row's own click handler. Deleting a
// widget also takes it out of its layout and ends its connections.
void ApplicationSection::showApplications(const QList<ApplicationInfo>& applications)
{
    for (AppSelectionRow* row : std::as_const(m_rows)) {
        delete row;
    }
    m_rows.clear();
    QWidget* rows = m_listBox->widget();
    for (const ApplicationInfo& app : applications) {
        auto* row = new AppSelectionRow(app, false, rows);
        connect(row, &AppSelectionRow::clicked, this, [this, row] { selectApp(row->app()); });
        m_rowLayout->addWidget(row);
        m_rows.append(row);
    }
    applySelection();
    applySearch();
}

void ApplicationSection::applySearch()
{
    const QString search = appSearchText();
    for (AppSelectionRow* row : std::as_const(m_rows)) {
        row->setVisible(matchesSearch(row->app(), search));
    }
    // The box is as high as its rows, up to its maximum.
    m_rowLayout->invalidate();
    // Hidden rows take no room in the layout. Three visible rows of 44 with gaps of 4 make 140,
    // and the box takes that height; ten would make 476 and are cut to 200 with scrolling; no
    // match gives 40.
    m_listBox->setFixedHeight(std::clamp(m_rowLayout->sizeHint().height(), listEmptyHeight, listMaximumHeight));
}

void ApplicationSection::showLoading(bool isLoading)
{
    m_isLoadingApps = isLoading;
    m_loadingRow->setVisible(isLoading);
    m_listBox->setVisible(!isLoading);
}

// Sets every row, not just the clicked one, which keeps at most one id marked. With no selection,
// or one whose id is not listed, all rows end up unmarked.
void ApplicationSection::applySelection()
{
    for (AppSelectionRow* row : std::as_const(m_rows)) {
        row->setSelected(m_selectedApp && TextComparison::sameText(row->app().id, m_selectedApp->id));
    }
}
