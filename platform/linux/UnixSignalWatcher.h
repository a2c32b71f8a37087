#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

// Turns Unix signals such as SIGTERM into a Qt signal on the main thread. The handler only
// writes the signal number to a pipe, the one thing safe to do inside a handler; the event
// loop reads it.
class UnixSignalWatcher final : public QObject
{
    Q_OBJECT

public:
    // Watches the signals for the life of the object. One watcher per process.
    UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};
