#pragma once

#include "core/model/ApplicationInfo.h"
#include "ui/editors/ViewEnvironment.h"

#include <QWidget>

#include <optional>

// The application section of the add sheets: a searchable list of the installed applications,
// "Browse..." for a desktop entry anywhere on disk, and the chosen application.
class ApplicationSection final : public QWidget
{
    Q_OBJECT

public:
    explicit ApplicationSection(const ViewEnvironment& environment, QWidget* parent = nullptr);

    std::optional<ApplicationInfo> selectedApp() const { return m_selectedApp; }

    // Starts a scan of the installed applications off the main thread; the list fills when it
    // ends. The sheet calls it each time it comes on screen.
    void loadApplications();
    // The action of "Browse...".
    void browseForApplication();

Q_SIGNALS:
    void selectedAppChanged();

private:
    ViewEnvironment m_environment;
    std::optional<ApplicationInfo> m_selectedApp;
};
