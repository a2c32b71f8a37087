/*
 * Joins two list sections, one for connecting and one for disconnecting, into a single editing
 * value and feeds both from one shared listing of shortcuts. Edits travel upwards: a section
 * changes its own list, the view copies that list into m_shortcuts and then emits its own signal.
 * The listing travels downwards: showing the view or pressing a refresh button queues a discovery
 * on the main queue, and its result goes to both sections through showAvailable().
 */
#include "ui/editors/ShortcutConfigurationView.h"

#include "core/engine/ShortcutsManager.h"
#include "platform/MainQueue.h"
#include "ui/editors/ShortcutListSection.h"
#include "ui/editors/ShortcutsFolder.h"
#include "ui/toolkit/MakeLabel.h"
#include "ui/toolkit/NamedColors.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QShowEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

ShortcutConfigurationView::ShortcutConfigurationView(const ViewEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_onConnect(new ShortcutListSection({tr("On Connect"),
                                           tr("Run when device/network connects (app starts)"),
                                           QStringLiteral("play.fill"),
                                           NamedColors::green()},
                                          environment.shortcuts,
                                          environment.mainQueue,
                                          this))
    , m_onDisconnect(new ShortcutListSection({tr("On Disconnect"),
                                              tr("Run when device/network disconnects (app quits)"),
                                              QStringLiteral("stop.fill"),
                                              NamedColors::red()},
                                             environment.shortcuts,
                                             environment.mainQueue,
                                             this))
{
    setObjectName(QStringLiteral("ShortcutConfigurationView"));
    // The Maximum policy keeps the view from growing taller than its size hint, so spare height in
    // the sheet is not spread between the lists.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_onConnect->setObjectName(QStringLiteral("onConnectSection"));
    m_onDisconnect->setObjectName(QStringLiteral("onDisconnectSection"));

    // The copy comes before the signal, so a listener that calls shortcuts() already reads the new
    // list. The other half of the value is left as it was.
    connect(m_onConnect, &ShortcutListSection::shortcutsChanged, this, [this] {
        m_shortcuts.shortcutsOnConnect = m_onConnect->shortcuts();
        Q_EMIT shortcutsChanged();
    });
    connect(m_onDisconnect, &ShortcutListSection::shortcutsChanged, this, [this] {
        m_shortcuts.shortcutsOnDisconnect = m_onDisconnect->shortcuts();
        Q_EMIT shortcutsChanged();
    });
    // Either section's refresh button starts the same listing, so both pickers are renewed
    // together.
    for (ShortcutListSection* section : {m_onConnect, m_onDisconnect}) {
        connect(section, &ShortcutListSection::refreshRequested, this, &ShortcutConfigurationView::refreshShortcuts);
    }

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    auto* openButton = new QToolButton(this);
    openButton->setObjectName(QStringLiteral("openShortcutsAppButton"));
    openButton->setAutoRaise(true);
    makeLabel(*openButton, tr("Open Shortcuts App"), QStringLiteral("arrow.up.forward.app"));
    connect(openButton, &QToolButton::clicked, this, &ShortcutConfigurationView::openShortcutsApp);
    auto* openRow = new QHBoxLayout;
    openRow->addStretch();
    openRow->addWidget(openButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(m_onConnect);
    layout->addWidget(divider);
    layout->addWidget(m_onDisconnect);
    layout->addLayout(openRow);
}

void ShortcutConfigurationView::setShortcuts(const ShortcutConfiguration& shortcuts)
{
    // The sections' setShortcuts() emits nothing, so filling them does not come back through the
    // handlers in the constructor. Listeners get one signal, sent when both lists are in place.
    m_shortcuts = shortcuts;
    m_onConnect->setShortcuts(shortcuts.shortcutsOnConnect);
    m_onDisconnect->setShortcuts(shortcuts.shortcutsOnDisconnect);
    Q_EMIT shortcutsChanged();
}

void ShortcutConfigurationView::loadShortcuts()
{
    // The flag is raised and shown before the work is queued. The previous listing stays in
    // m_availableShortcuts meanwhile, so availableShortcuts() still returns the old names until
    // the new ones replace them.
    m_isLoadingShortcuts = true;
    showAvailable();
    // The listing holds the main thread while the tool runs; from the queue, the loading rows
    // are on screen first.
    QPointer<ShortcutConfigurationView> view(this);
    // The view may be destroyed before the queue reaches this work. The QPointer is then null and
    // the listing is skipped.
    m_environment.mainQueue.async([view] {
        if (!view) {
            return;
        }
        view->m_availableShortcuts = view->m_environment.shortcuts.discoverShortcuts();
        view->m_isLoadingShortcuts = false;
        view->showAvailable();
    });
}

void ShortcutConfigurationView::openShortcutsApp()
{
    // mkpath also succeeds for a folder that exists, so this path serves both the first opening
    // and later ones.
    const QString folder = shortcutsFolder();
    // A folder that cannot be made is not opened; nothing is reported.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        return;
    }
    m_environment.openUrl(QUrl::fromLocalFile(folder));
}

void ShortcutConfigurationView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time it comes on screen, not when its window comes back from being minimised.
    if (!event->spontaneous()) {
        loadShortcuts();
    }
}

void ShortcutConfigurationView::showAvailable()
{
    // The list goes in before the loading state. When a listing ends, a section is still marked as
    // loading while it takes the new names, so its picker or its none-found text appears only once
    // they are there.
    for (ShortcutListSection* section : {m_onConnect, m_onDisconnect}) {
        section->setAvailableShortcuts(m_availableShortcuts);
        section->setLoading(m_isLoadingShortcuts);
    }
}
