#pragma once

#include <QWidget>

class AppState;

// The settings window: the settings view (its tabs come with their own pieces) in a window of
// its own, at least 600 x 400.
class SettingsWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWindow(AppState& appState, QWidget* parent = nullptr);

    // Shows the window, or brings it forward when it is already shown.
    void present();
};
