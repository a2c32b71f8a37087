#pragma once

#include "core/state/AppStateManaging.h"
#include "core/support/NotificationCenter.h"

#include <QObject>

#include <functional>

class BindingEvaluating;
class BindingPersisting;

// The state the views show and change. Each of its six values is a property whose change
// signal tells observers of every change. It follows the devices and the network the monitors
// publish, and saves and evaluates the rules it is asked to add or update.
class AppState final : public QObject, public AppStateManaging
{
    Q_OBJECT
    Q_PROPERTY(QList<USBDevice> connectedDevices READ connectedDevices WRITE setConnectedDevices NOTIFY
                   connectedDevicesChanged)
    Q_PROPERTY(QList<DeviceAppBinding> bindings READ bindings WRITE setBindings NOTIFY bindingsChanged)
    Q_PROPERTY(bool isMonitoring READ isMonitoring WRITE setIsMonitoring NOTIFY isMonitoringChanged)
    Q_PROPERTY(std::optional<WiFiNetwork> currentWiFiNetwork READ currentWiFiNetwork WRITE setCurrentWiFiNetwork NOTIFY
                   currentWiFiNetworkChanged)
    Q_PROPERTY(QList<WiFiAppBinding> wifiBindings READ wifiBindings WRITE setWifiBindings NOTIFY wifiBindingsChanged)
    Q_PROPERTY(bool isWiFiMonitoring READ isWiFiMonitoring WRITE setIsWiFiMonitoring NOTIFY isWiFiMonitoringChanged)

public:
    using EvaluatorProvider = std::function<BindingEvaluating&()>;

    // Loads both rule lists and the two monitoring switches, and starts observing the monitors'
    // posts. Evaluations go to the given evaluator, or without one to the rule engine that
    // sharedEvaluator gives when the evaluation runs.
    AppState(BindingPersisting& persistence,
             NotificationCenter& center,
             BindingEvaluating* bindingEvaluator,
             EvaluatorProvider sharedEvaluator = {});

    static AppState& shared();

    QList<USBDevice> connectedDevices() const override { return m_connectedDevices; }
    void setConnectedDevices(const QList<USBDevice>& devices) override;
    QList<DeviceAppBinding> bindings() const override { return m_bindings; }
    void setBindings(const QList<DeviceAppBinding>& bindings) override;
    bool isMonitoring() const override { return m_isMonitoring; }
    void setIsMonitoring(bool value) override;
    std::optional<WiFiNetwork> currentWiFiNetwork() const override { return m_currentWiFiNetwork; }
    void setCurrentWiFiNetwork(const std::optional<WiFiNetwork>& network) override;
    QList<WiFiAppBinding> wifiBindings() const override { return m_wifiBindings; }
    void setWifiBindings(const QList<WiFiAppBinding>& bindings) override;
    bool isWiFiMonitoring() const override { return m_isWiFiMonitoring; }
    void setIsWiFiMonitoring(bool value) override;

    void addBinding(const DeviceAppBinding& rule) override;
    void addWiFiBinding(const WiFiAppBinding& rule) override;
    void updateBinding(const DeviceAppBinding& rule) override;
    void updateWiFiBinding(const WiFiAppBinding& rule) override;
    void seedUITestRule() override;

    // Where deleting views save the list they changed.
    BindingPersisting& persistence() const { return m_persistence; }

Q_SIGNALS:
    void connectedDevicesChanged();
    void bindingsChanged();
    void isMonitoringChanged();
    void currentWiFiNetworkChanged();
    void wifiBindingsChanged();
    void isWiFiMonitoringChanged();

private:
    BindingEvaluating& evaluator() const;
    void applyUSBDevicesChanged(const Notification& notification);
    void applyWiFiNetworkChanged(const Notification& notification);

    BindingPersisting& m_persistence;
    BindingEvaluating* m_bindingEvaluator;
    EvaluatorProvider m_sharedEvaluator;
    QList<USBDevice> m_connectedDevices;
    QList<DeviceAppBinding> m_bindings;
    bool m_isMonitoring;
    std::optional<WiFiNetwork> m_currentWiFiNetwork;
    QList<WiFiAppBinding> m_wifiBindings;
    bool m_isWiFiMonitoring;
};
