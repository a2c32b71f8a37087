/*
 * Fills a tab widget with the pages of the settings window. The constructor creates each page with
 * the shared environment and hands it to the private addTab, which names the page, looks up its
 * symbol and attaches the tab's identifier. The pages do the rest of the work, since nothing here
 * listens to them.
 */
#include "ui/settings/SettingsView.h"

#include "ui/settings/DevicesView.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/RulesView.h"
#include "ui/settings/WiFiRulesView.h"
#include "ui/toolkit/SystemSymbols.h"

#include <QTabBar>

SettingsView::SettingsView(const ViewEnvironment& environment, QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("SettingsTabView"));
    setMinimumSize(minimumWidth, minimumHeight);
    setDocumentMode(true);
    // The order of these calls is the order of the tabs, and the first page added becomes the
    // current one.
    addTab(new RulesView(environment, this),
           tr("USB Rules"),
           QStringLiteral("link"),
           QStringLiteral("RulesTabItem"),
           QStringLiteral("RulesTab"));
    addTab(new WiFiRulesView(environment, this),
           tr("WiFi Rules"),
           QStringLiteral("wifi"),
           QStringLiteral("WiFiRulesTabItem"),
           QStringLiteral("WiFiRulesTab"));
    addTab(new DevicesView(environment, this),
           tr("Devices"),
           QStringLiteral("cable.connector"),
           QStringLiteral("DevicesTabItem"),
           QStringLiteral("DevicesTab"));
    addTab(new GeneralSettingsView(environment, this),
           tr("General"),
           QStringLiteral("gear"),
           QStringLiteral("GeneralTabItem"),
           QStringLiteral("GeneralTab"));
}

void SettingsView::addTab(QWidget* content,
                          const QString& title,
                          const QString& systemImage,
                          const QString& labelIdentifier,
                          const QString& contentIdentifier)
{
    content->setObjectName(contentIdentifier);
    // The qualified call is needed because this class's own addTab hides the overloads of
    // QTabWidget.
    const int index = QTabWidget::addTab(content, SystemSymbols::icon(systemImage), title);
    // A tab item is not a widget of its own: its identifier travels as the tab's data, and its
    // title is what accessibility announces.
    tabBar()->setTabData(index, labelIdentifier);
}
