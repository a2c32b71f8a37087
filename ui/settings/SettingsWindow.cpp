#include "ui/settings/SettingsWindow.h"

#include <QVBoxLayout>

SettingsWindow::SettingsWindow(AppState&, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Settings"));
    setObjectName(QStringLiteral("SettingsWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("SettingsView"));
    view->setMinimumSize(600, 400);
    layout->addWidget(view);
}

void SettingsWindow::present()
{
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}
