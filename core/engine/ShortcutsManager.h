#pragma once

#include "core/engine/ShortcutsManaging.h"
#include "core/model/ShortcutInfo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ChildProcesses;
class MainQueue;

// The program's link to the user's shortcuts: lists them and runs them through the shortcuts
// tool, a child process started by its path, with no shell. Progress and outcomes are reported
// only as console lines; no run is remembered and none is ever stopped.
//
// Every operation is called on the main thread. Completions are called on the main thread too,
// never before the call returns.
class ShortcutsManager final : public QObject, public ShortcutsManaging
{
    Q_OBJECT
    Q_PROPERTY(QList<ShortcutInfo> shortcuts READ shortcuts NOTIFY shortcutsChanged)

public:
    // The tool is run as one of the child processes; the queue must outlive every run started.
    ShortcutsManager(QString toolPath, ChildProcesses& processes, MainQueue& queue, QObject* parent = nullptr);

    // The instance on the shipped tool.
    static ShortcutsManager& shared();
    // The shipped shortcuts command, which is installed, and built, beside the executable.
    static QString shippedToolPath();

    // The result of the last successful discovery; empty until the first one.
    QList<ShortcutInfo> shortcuts() const { return m_shortcuts; }

    // Lists the shortcuts, in the tool's order, duplicates kept, and publishes the list. The main
    // thread waits for the tool. Gives an empty list, and publishes nothing, when the tool cannot
    // be started or its output is not UTF-8; the tool's exit status is not looked at.
    QList<ShortcutInfo> discoverShortcuts();

    void executeShortcut(const QString& name, std::function<void(bool succeeded)> finished = {}) override;

    // Runs the names one after the other, in order, whatever their outcomes, and calls finished
    // when the last has ended. The first starts before the call returns. An empty list prints
    // nothing.
    void runShortcuts(const QStringList& names, const QString& reason, std::function<void()> finished = {});

    void runRuleShortcuts(const ShortcutConfiguration& configuration,
                          bool isConnected,
                          const QString& ruleName,
                          std::function<void()> finished = {}) override;

Q_SIGNALS:
    // Each successful discovery publishes its list, changed or not.
    void shortcutsChanged();

private:
    void runFrom(const QStringList& names, qsizetype index, std::function<void()> finished);
    void finishLater(std::function<void()> finished);

    QString m_toolPath;
    ChildProcesses& m_processes;
    MainQueue& m_queue;
    QList<ShortcutInfo> m_shortcuts;
    // A list's next step checks this, so a list stops once the manager is gone.
    std::shared_ptr<char> m_lifetime = std::make_shared<char>();
};
