#include "app/SettingsScene.h"

#include "ui/settings/SettingsWindow.h"

SettingsScene::SettingsScene(ViewEnvironment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment))
{ }

SettingsScene::~SettingsScene()
{
    delete m_window.data();
}

void SettingsScene::showSettingsWindow(QObject*)
{
    if (!m_window) {
        m_window = new SettingsWindow(m_environment);
    }
    m_window->present();
}
