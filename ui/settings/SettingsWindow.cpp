/*
 * Wraps a SettingsView in nested layouts without margins inside a top-level window. The
 * constructor builds the content once, and present() can then be called repeatedly to show that
 * same window.
 */
#include "ui/settings/SettingsWindow.h"

#include "ui/settings/SettingsView.h"

#include <QVBoxLayout>

SettingsWindow::SettingsWindow(const ViewEnvironment& environment, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Settings"));
    setObjectName(QStringLiteral("SettingsWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content as both hosts wrap it, under the identifier tests look for.
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("SettingsView"));
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_view = new SettingsView(environment, content);
    contentLayout->addWidget(m_view);
    layout->addWidget(content);
    resize(openingWidth, openingHeight);
}

void SettingsWindow::present()
{
    // show() alone would leave a minimized window minimized, so it is restored first. raise() then
    // changes the stacking and activateWindow() asks for keyboard focus.
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}
