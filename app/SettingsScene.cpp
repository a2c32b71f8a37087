#include "app/SettingsScene.h"

#include "ui/settings/SettingsWindow.h"

SettingsScene::SettingsScene(AppState& appState, QObject* parent) : QObject(parent), m_appState(appState) { }

SettingsScene::~SettingsScene()
{
    delete m_window.data();
}

void SettingsScene::showSettingsWindow(QObject*)
{
    if (!m_window) {
        m_window = new SettingsWindow(m_appState);
        m_window->resize(650, 500);
    }
    m_window->present();
}
