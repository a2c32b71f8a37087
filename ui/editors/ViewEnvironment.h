#pragma once

#include "core/model/ApplicationInfo.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class AppState;
class ApplicationLaunching;
class BindingPersisting;
class LoginItemService;
class MainQueue;
class QWidget;
class ShortcutsManager;
class USBMonitor;
class Workspace;

// What the settings window, its tabs and the rule sheets work with. The program's wiring fills it
// from the long-lived services; tests fill it with their own instances and fakes.
struct ViewEnvironment
{
    AppState& appState;
    // The four settings the General tab shows.
    BindingPersisting& persistence;
    // The Devices tab's re-scan.
    USBMonitor& usbMonitor;
    // Listing and trying the user's shortcuts.
    ShortcutsManager& shortcuts;
    // The edit sheets' Launch App and Quit App.
    ApplicationLaunching& launcher;
    // Whether a rule's application runs, and application icons.
    Workspace& workspace;
    MainQueue& mainQueue;

    // The installed applications, sorted by name. Called on a worker thread.
    std::function<QList<ApplicationInfo>()> scanApplications;
    // The record of the desktop entry at the path (what "Browse..." hands over), or nothing.
    std::function<std::optional<ApplicationInfo>(const QString& path)> applicationAtPath;
    // Asks the user for a desktop entry; empty when the user cancels.
    std::function<QString(QWidget* parent)> chooseApplicationFile;
    // Opens a URL in the user's default handler (mail, file manager).
    std::function<void(const QUrl& url)> openUrl;
    // The General tab's launch at login.
    LoginItemService& loginItem;
};
