/*
 * Replaces what the engine works with, so that tests need no desktop, devices or network. The
 * poster, the shortcuts manager and the evaluator record the calls made to them, while the USB and
 * Wi-Fi monitors answer with whatever a test has put in their public fields. Records pile up for
 * the life of the object, in call order.
 */
#pragma once

#include "core/engine/BindingEvaluating.h"
#include "core/engine/NotificationPosting.h"
#include "core/engine/ShortcutsManaging.h"
#include "core/monitors/USBMonitoring.h"
#include "core/monitors/WiFiMonitoring.h"
#include "platform/WifiInterface.h"

#include <QList>
#include <QStringList>

// Records every notification posted.
class FakeNotificationPoster final : public NotificationPosting
{
public:
    // Equality covers the title, the body and the error flag, so comparing lists of posts checks
    // all three and the order.
    struct Post
    {
        QString title;
        QString body;
        bool isError;
        friend bool operator==(const Post&, const Post&) = default;
    };

    void post(const QString& title, const QString& body, bool isError) override
    {
        posts.append({title, body, isError});
    }

    QList<Post> posts;
};

// Records each rule's shortcuts handed over and each shortcut run, and finishes at once.
class FakeShortcutsManager final : public ShortcutsManaging
{
public:
    // Reports success before returning, so a caller sees its callback run inside the call. An
    // empty callback is allowed.
    void executeShortcut(const QString& name, std::function<void(bool)> finished) override
    {
        executed.append(name);
        if (finished) {
            finished(true);
        }
    }

    struct Run
    {
        ShortcutConfiguration configuration;
        bool isConnected;
        QString ruleName;
    };

    // Only records the request: it does not go through executeShortcut, so executed stays
    // unchanged.
    void runRuleShortcuts(const ShortcutConfiguration& configuration,
                          bool isConnected,
                          const QString& ruleName,
                          std::function<void()> finished) override
    {
        runs.append({configuration, isConnected, ruleName});
        if (finished) {
            finished();
        }
    }

    QList<Run> runs;
    QStringList executed;
};

class FakeUSBMonitor final : public USBMonitoring
{
public:
    QList<USBDevice> connectedDevices() const override { return devices; }
    QList<USBDevice> devices;
};

// An empty optional stands for a value the interface does not report.
class FakeWifiInterface final : public WifiInterface
{
public:
    std::optional<QString> ssid() const override { return currentSsid; }
    std::optional<QString> bssid() const override { return currentBssid; }
    std::optional<QString> currentSsid;
    std::optional<QString> currentBssid;
};

class FakeWiFiMonitor final : public WiFiMonitoring
{
public:
    // The pointer refers to a member, so it is valid only as long as this monitor. Without an
    // interface it is null, whatever network is set.
    const WifiInterface* interface() const override { return hasInterface ? &wifi : nullptr; }

    // Joins the network, or leaves any when ssid is empty.
    void joinNetwork(const QString& ssid)
    {
        // An empty name becomes no value rather than an empty string. The BSSID is left as it was,
        // so a test that needs one sets it separately.
        wifi.currentSsid = ssid.isEmpty() ? std::nullopt : std::optional<QString>(ssid);
    }

    FakeWifiInterface wifi;
    bool hasInterface = true;
};

// Counts the passes it is asked for.
class FakeBindingEvaluator final : public BindingEvaluating
{
public:
    void evaluateAllBindings() override { ++usbPasses; }
    void evaluateAllWiFiBindings() override { ++wifiPasses; }
    int usbPasses = 0;
    int wifiPasses = 0;
};
