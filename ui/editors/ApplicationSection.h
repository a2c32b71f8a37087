#pragma once

#include "core/model/ApplicationInfo.h"
#include "ui/editors/ViewEnvironment.h"

#include <QWidget>

#include <optional>

class AppSelectionRow;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// The application section of the add sheets: a searchable list of the installed applications,
// "Browse..." for a desktop entry anywhere on disk, and the chosen application. It shows the
// loading row until the first scan it was asked for has ended.
class ApplicationSection final : public QWidget
{
    Q_OBJECT

public:
    explicit ApplicationSection(const ViewEnvironment& environment, QWidget* parent = nullptr);

    std::optional<ApplicationInfo> selectedApp() const { return m_selectedApp; }
    // The applications offered, in the catalogue's order, browsed ones in front.
    QList<ApplicationInfo> availableApps() const;
    // Those of availableApps() that match the search text, in the same order.
    QList<ApplicationInfo> filteredApps() const;
    bool isLoadingApps() const { return m_isLoadingApps; }
    QString appSearchText() const;

    // Starts a scan of the installed applications off the main thread; the list fills when it
    // ends. The sheet calls it each time it comes on screen. Nothing is cancelled: each scan's
    // result replaces the list when it arrives, and one that arrives after the section is gone
    // does nothing.
    void loadApplications();
    // The action of "Browse...": the chosen entry becomes the selection and, unless the list
    // holds its id, the first entry of the list. A cancel or an unreadable entry changes nothing.
    void browseForApplication();
    // What a click on a row does.
    void selectApp(const ApplicationInfo& app);

    // Whether the record is listed for the search text: its name, or else its id, contains the
    // text, in any letter case, canonically equivalent forms matching. The empty text matches all.
    static bool matchesSearch(const ApplicationInfo& app, const QString& text);

Q_SIGNALS:
    void selectedAppChanged();
    // A scan's result has replaced the list.
    void applicationsLoaded();

private:
    void applyScanResult(const QList<ApplicationInfo>& applications);
    void showApplications(const QList<ApplicationInfo>& applications);
    void applySearch();
    void applySelection();
    void showLoading(bool isLoading);

    ViewEnvironment m_environment;
    std::optional<ApplicationInfo> m_selectedApp;
    bool m_isLoadingApps = true;
    QList<AppSelectionRow*> m_rows;
    QLineEdit* m_searchField;
    QWidget* m_loadingRow;
    QScrollArea* m_listBox;
    QVBoxLayout* m_rowLayout;
};
