#pragma once

#include "platform/WifiClient.h"
#include "platform/WifiInterface.h"

#include <QList>

#include <optional>
#include <thread>

// An in-memory Wi-Fi client that is its own default interface. Joining and leaving change what
// the interface reports and, while events are subscribed, deliver the SSID-change event.
class FakeWifiClient final : public WifiClient, public WifiInterface
{
public:
    // How a change is reported: not at all (only a poll can see it), on the calling thread, or
    // on a thread of its own that has ended when the call returns.
    enum class Delivery { None, SameThread, OtherThread };

    const WifiInterface* interface() const override;
    bool startMonitoringSsidChanges(SsidChangeHandler handler) override;
    bool stopMonitoringSsidChanges() override;

    std::optional<QString> ssid() const override;
    std::optional<QString> bssid() const override;

    // An empty SSID is reported as it is: present and empty.
    void joinNetwork(const QString& ssid,
                     const std::optional<QString>& bssid = std::nullopt,
                     Delivery delivery = Delivery::SameThread);
    void leaveNetwork(Delivery delivery = Delivery::SameThread);
    // Delivers the event, when subscribed, without any change.
    void reportSsidChange(Delivery delivery = Delivery::SameThread);

    bool isSubscribed() const { return static_cast<bool>(m_handler); }

    // A computer without Wi-Fi: interface() gives null.
    bool hasInterface = true;
    // The subscription fails.
    bool refuseEvents = false;
    int stopCount = 0;
    // The thread of each ssid() read, to tell where the monitor did its work.
    mutable QList<std::thread::id> ssidReaders;

private:
    std::optional<QString> m_ssid;
    std::optional<QString> m_bssid;
    SsidChangeHandler m_handler;
};
