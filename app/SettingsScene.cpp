/*
 * Builds the settings window at the first request, attaches the commands to it once, and presents
 * the same window afterwards.
 */
#include "app/SettingsScene.h"

#include "ui/menubar/AppCommands.h"
#include "ui/settings/SettingsWindow.h"

SettingsScene::SettingsScene(ViewEnvironment environment, AppCommands& commands, QObject* parent)
    : QObject(parent), m_environment(std::move(environment)), m_commands(commands)
{ }

SettingsScene::~SettingsScene()
{
    delete m_window.data();
}

bool SettingsScene::showSettingsWindow()
{
    // Also null if the window was destroyed elsewhere; a new one is then built.
    if (!m_window) {
        m_window = new SettingsWindow(m_environment);
        m_commands.attachTo(m_window);
    }
    m_window->present();
    return true;
}

void SettingsScene::closeSettingsWindow()
{
    if (m_window) {
        m_window->close();
    }
}
