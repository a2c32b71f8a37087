#pragma once

#include "ui/editors/ViewEnvironment.h"

#include <QWidget>

class SettingsView;

// The settings window: the settings view in a window of its own, titled "Settings", at least
// as large as the view's minimum.
class SettingsWindow final : public QWidget
{
    Q_OBJECT

public:
    // The size the window opens at.
    static constexpr int openingWidth = 650;
    static constexpr int openingHeight = 500;

    explicit SettingsWindow(const ViewEnvironment& environment, QWidget* parent = nullptr);

    SettingsView* view() const { return m_view; }

    // Shows the window, or brings it forward when it is already shown.
    void present();

private:
    SettingsView* m_view;
};
