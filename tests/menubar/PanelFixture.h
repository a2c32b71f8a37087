#pragma once

#include "core/engine/BindingEvaluating.h"
#include "core/monitors/USBMonitor.h"
#include "core/state/AppState.h"
#include "platform/Application.h"
#include "tests/fakes/FakeEngineCollaborators.h"
#include "tests/fakes/FakeUsbRegistry.h"
#include "tests/fakes/ManualMainQueue.h"
#include "tests/fakes/TestDevices.h"
#include "tests/support/TemporaryStorage.h"
#include "ui/menubar/MenuBarView.h"

#include <functional>

// Counts the passes it runs, and lets a test look at the world at the moment of a USB pass.
class RecordingEngine final : public BindingEvaluating
{
public:
    void evaluateAllBindings() override
    {
        ++usbPasses;
        if (onUsbPass) {
            onUsbPass();
        }
    }
    void evaluateAllWiFiBindings() override { ++wifiPasses; }

    std::function<void()> onUsbPass;
    int usbPasses = 0;
    int wifiPasses = 0;
};

class RecordingApplication final : public Application
{
public:
    bool showSettingsWindow() override { return false; }
    void terminate() override { ++terminations; }
    void activate() override { }

    int terminations = 0;
};

// A real application state over rule files in a folder of the test's own, a real USB monitor
// over an in-memory registry, both on the manual main queue, and buttons that record what they
// are asked.
struct PanelFixture : TemporaryStorage
{
    ManualMainQueue queue;
    NotificationCenter center{queue};
    FakeBindingEvaluator stateEvaluator;
    AppState state{persistence, center, &stateEvaluator};
    FakeUsbRegistry registry;
    RecordingEngine engine;
    USBMonitor monitor{registry, queue, center, [this]() -> BindingEvaluating& { return engine; }};
    RecordingApplication application;
    int settingsOpened = 0;

    MenuBarView::Services services()
    {
        return {monitor, [this]() -> BindingEvaluating& { return engine; }, application, [this] { ++settingsOpened; }};
    }

    static USBDevice device(qint64 vendorID,
                            qint64 productID,
                            const QString& productName,
                            const QString& vendorName = QStringLiteral("Unknown"),
                            quint32 locationID = 0)
    {
        return makeTestDevice(vendorID, productID, productName, vendorName, locationID);
    }

    static DeviceAppBinding
    rule(qint64 vendorID, qint64 productID, const QString& appName, const QString& deviceName, bool isEnabled = true)
    {
        DeviceAppBinding rule;
        rule.id = QUuid::createUuid();
        rule.deviceVendorID = vendorID;
        rule.deviceProductID = productID;
        rule.appName = appName;
        rule.deviceName = deviceName;
        rule.appBundleIdentifier = QStringLiteral("org.example.App");
        rule.isEnabled = isEnabled;
        rule.launchOnConnect = true;
        return rule;
    }
};
