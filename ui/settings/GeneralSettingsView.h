#pragma once

#include "platform/BundleInfo.h"
#include "ui/editors/ViewEnvironment.h"

#include <QWidget>

class QVBoxLayout;

// The General tab: launch at login, notifications and the two monitoring switches, each seeded
// once from the stored settings; then the version and build, and a link that writes to support.
// A change by the user stores only its own setting; the monitoring switches then set the state's
// flag, and launch at login registers or unregisters the login item.
class GeneralSettingsView final : public QWidget
{
    Q_OBJECT

public:
    // The program's own version, build and support address.
    explicit GeneralSettingsView(const ViewEnvironment& environment, QWidget* parent = nullptr);
    GeneralSettingsView(const ViewEnvironment& environment, const BundleInfo& bundle, QWidget* parent = nullptr);

private:
    void addStartupSection(QVBoxLayout& form);
    void addMonitoringSection(QVBoxLayout& form);
    void addAboutSection(QVBoxLayout& form, const BundleInfo& bundle);
    void addHelpSection(QVBoxLayout& form, const QUrl& supportUrl);
    // A switch with its title, seeded before its change action is attached, so only the user's
    // changes reach the action.
    void addSwitch(QVBoxLayout& section,
                   const QString& title,
                   const QString& identifier,
                   bool seed,
                   void (GeneralSettingsView::*changed)(bool));

    void launchAtLoginChanged(bool value);
    void showNotificationsChanged(bool value);
    void monitoringChanged(bool value);
    void wifiMonitoringChanged(bool value);
    void updateLoginItem(bool value);

    ViewEnvironment m_environment;
};
