#pragma once

#include "ui/editors/ViewEnvironment.h"

#include <QTabWidget>

class QString;

// The content of the settings window: the USB rules, Wi-Fi rules, Devices and General tabs, in
// that order. It keeps no state of its own.
class SettingsView final : public QTabWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 600;
    static constexpr int minimumHeight = 450;

    explicit SettingsView(const ViewEnvironment& environment, QWidget* parent = nullptr);

private:
    void addTab(QWidget* content,
                const QString& title,
                const QString& systemImage,
                const QString& labelIdentifier,
                const QString& contentIdentifier);
};
