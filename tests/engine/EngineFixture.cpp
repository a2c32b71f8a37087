/*
 * Builds an AppController on the fixture's fakes and forwards the device and rule makers to the
 * shared test helpers. The controller gets its rules through two callbacks that return the current
 * state and count the calls, so a test can change the rules after construction and see how often a
 * pass read them.
 */
#include "tests/engine/EngineFixture.h"

#include "tests/fakes/TestDevices.h"
#include "tests/fakes/TestRules.h"

EngineFixture::EngineFixture(const QString& killToolPath)
{
    controller = std::make_unique<AppController>(AppController::Collaborators{
        usbMonitor,
        wifiMonitor,
        [this] {
            // The callback captures this, so the fixture must stay at its address while the
            // controller lives.
            ++usbStateReads;
            return usbState;
        },
        [this] {
            ++wifiStateReads;
            return wifiState;
        },
        workspace,
        shortcuts,
        notifications,
        queue,
        processes,
        killToolPath,
    });
}

USBDevice EngineFixture::device(qint64 vendorID, qint64 productID, const QString& productName, quint32 locationID)
{
    return makeTestDevice(vendorID, productID, productName, QStringLiteral("Unknown"), locationID);
}

DeviceAppBinding EngineFixture::usbRule(qint64 vendorID,
                                        qint64 productID,
                                        const QString& deviceName,
                                        const QString& bundleIdentifier,
                                        const QString& appName)
{
    return makeTestRule(vendorID, productID, deviceName, bundleIdentifier, appName);
}

WiFiAppBinding EngineFixture::wifiRule(const QString& ssid, const QString& bundleIdentifier, const QString& appName)
{
    return makeTestWiFiRule(ssid, bundleIdentifier, appName);
}
