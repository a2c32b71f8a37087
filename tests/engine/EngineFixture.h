#pragma once

#include "core/engine/AppController.h"
#include "platform/linux/PosixSpawnChildProcesses.h"
#include "tests/fakes/FakeEngineCollaborators.h"
#include "tests/fakes/FakeWorkspace.h"
#include "tests/fakes/ManualMainQueue.h"

#include <QUuid>

#include <memory>

// An engine on fakes: rules and switches the test sets, a workspace, monitors, a notification
// poster and a shortcuts manager that record what they are asked, and the manual main queue.
struct EngineFixture
{
    explicit EngineFixture(const QString& killToolPath = Launcher::defaultKillToolPath);

    ManualMainQueue queue;
    FakeWorkspace workspace{queue};
    // The kill tool is a real child process; its exit is seen from the Qt event loop.
    PosixSpawnChildProcesses processes{queue};
    FakeNotificationPoster notifications;
    FakeShortcutsManager shortcuts;
    FakeUSBMonitor usbMonitor;
    FakeWiFiMonitor wifiMonitor;
    RuleState<DeviceAppBinding> usbState;
    RuleState<WiFiAppBinding> wifiState;
    int usbStateReads = 0;
    int wifiStateReads = 0;
    std::unique_ptr<AppController> controller;

    static USBDevice device(qint64 vendorID, qint64 productID, const QString& productName, quint32 locationID = 0);
    static DeviceAppBinding usbRule(qint64 vendorID,
                                    qint64 productID,
                                    const QString& deviceName,
                                    const QString& bundleIdentifier,
                                    const QString& appName);
    static WiFiAppBinding wifiRule(const QString& ssid, const QString& bundleIdentifier, const QString& appName);
};
