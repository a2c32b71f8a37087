/*
 * Makes the two commands as actions that are children of one object, and puts the same two actions
 * on each window handed to attachTo.
 */
#include "ui/menubar/AppCommands.h"

#include <QAction>
#include <QWidget>

#include <utility>

namespace {

QAction* makeCommand(
    const QString& text, const QString& name, const QKeySequence& shortcut, std::function<void()> run, QObject* parent)
{
    auto* action = new QAction(text, parent);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(action, &QAction::triggered, parent, [run = std::move(run)] {
        // An empty function makes the command do nothing, where calling it would throw.
        if (run) {
            run();
        }
    });
    return action;
}

} // namespace

AppCommands::AppCommands(std::function<void()> showSettings, std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , m_settings(makeCommand(tr("Settings..."),
                             QStringLiteral("settingsCommand"),
                             QKeySequence(Qt::CTRL | Qt::Key_Comma),
                             std::move(showSettings),
                             this))
    , m_quit(makeCommand(
          tr("Quit"), QStringLiteral("quitCommand"), QKeySequence(Qt::CTRL | Qt::Key_Q), std::move(quit), this))
{ }

void AppCommands::attachTo(QWidget* window) const
{
    // addAction does not take ownership: the actions stay children of this object and leave the
    // windows when it is destroyed.
    window->addAction(m_settings);
    window->addAction(m_quit);
}
