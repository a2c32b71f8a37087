#pragma once

#include "core/engine/ApplicationLaunching.h"
#include "core/engine/ShortcutsManager.h"
#include "core/monitors/USBMonitor.h"
#include "core/state/AppState.h"
#include "core/support/NotificationCenter.h"
#include "platform/linux/PosixSpawnChildProcesses.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "tests/fakes/FakeEngineCollaborators.h"
#include "tests/fakes/FakeUsbRegistry.h"
#include "tests/fakes/FakeWorkspace.h"
#include "tests/fakes/ManualMainQueue.h"
#include "tests/support/TemporaryStorage.h"
#include "ui/editors/ViewEnvironment.h"

#include <QList>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

// Records the manual launches and quits the edit sheets ask for.
class FakeApplicationLauncher final : public ApplicationLaunching
{
public:
    void launchApp(const DeviceAppBinding& rule) override { launched.append(rule.id.toString()); }
    void launchApp(const WiFiAppBinding& rule) override { launched.append(rule.id.toString()); }
    void terminateApp(const DeviceAppBinding& rule) override { terminated.append(rule.id.toString()); }
    void terminateApp(const WiFiAppBinding& rule) override { terminated.append(rule.id.toString()); }

    QStringList launched;
    QStringList terminated;
};

// The views' world in one place: real rule files and settings in a temporary folder, the state
// over them with a counting evaluator, the manual main queue, and fakes for the desktop, and the autostart entry in
// that folder. Tests change the members before they build a view with environment().
struct ViewFixture : TemporaryStorage
{
    ManualMainQueue queue;
    NotificationCenter center{queue};
    FakeBindingEvaluator evaluator;
    AppState state{persistence, center, &evaluator};
    FakeUsbRegistry registry;
    USBMonitor usbMonitor{registry, queue, center, [this]() -> BindingEvaluating& { return evaluator; }};
    // The shortcuts tool; tests that list or run shortcuts point it at a real one.
    QString shortcutsToolPath = QStringLiteral("/nonexistent/dorvanquist-shortcuts");
    PosixSpawnChildProcesses processes{queue};
    ShortcutsManager shortcuts{shortcutsToolPath, processes, queue};
    FakeApplicationLauncher launcher;
    FakeWorkspace workspace{queue};

    QList<ApplicationInfo> installedApplications;
    QHash<QString, ApplicationInfo> applicationsAtPaths;
    // What the next "Browse..." hands back; empty is a cancel.
    QString chosenFile;
    QList<QUrl> openedUrls;

    ViewFixture() = default;
    // With the shortcuts tool at that path.
    explicit ViewFixture(QString toolPath) : shortcutsToolPath(std::move(toolPath)) { }

    // Views hand the results of their work off the main thread to the queue: let it end first.
    ~ViewFixture() { QThreadPool::globalInstance()->waitForDone(); }
    // The real autostart entry, in the temporary folder.
    XdgAutostartLoginItem loginItem{folder.filePath(QStringLiteral("autostart")),
                                    QStringLiteral("/usr/local/bin/dorvanquist")};

    ViewEnvironment environment()
    {
        return ViewEnvironment{
            state,
            persistence,
            usbMonitor,
            shortcuts,
            launcher,
            workspace,
            queue,
            [this] { return installedApplications; },
            [this](const QString& path) -> std::optional<ApplicationInfo> {
                const auto found = applicationsAtPaths.constFind(path);
                if (found == applicationsAtPaths.constEnd()) {
                    return std::nullopt;
                }
                return *found;
            },
            [this](QWidget*) { return chosenFile; },
            [this](const QUrl& url) { openedUrls.append(url); },
            loginItem,
        };
    }
};
