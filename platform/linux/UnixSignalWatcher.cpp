/*
 * Carries signal numbers from an asynchronous handler to the event loop through a non-blocking
 * pipe, where drain() emits them one by one. The pipe and the list of watched signals are
 * file-wide, because a handler receives no object pointer.
 */
#include "platform/linux/UnixSignalWatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

int pipeEnds[2] = {-1, -1};
std::vector<int> watched;

void onSignal(int signalNumber)
{
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // If the pipe is full the write fails at once and this signal is dropped, rather than the
    // handler blocking.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
}

} // namespace

UnixSignalWatcher::UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent) : QObject(parent)
{
    // Without a pipe no handler is installed, so the signals keep their previous effect.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalWatcher::drain);
    for (const int signalNumber : signalNumbers) {
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // System calls that can be restarted resume after the handler instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(signalNumber, &action, nullptr);
        watched.push_back(signalNumber);
    }
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    // A signal that comes after the watcher must end the program as it normally would.
    for (const int signalNumber : watched) {
        ::signal(signalNumber, SIG_DFL);
    }
    watched.clear();
    delete m_notifier;
    // The handlers are already reset here, so none can write to a closed descriptor.
    if (pipeEnds[0] >= 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        pipeEnds[0] = pipeEnds[1] = -1;
    }
}

void UnixSignalWatcher::drain()
{
    unsigned char number = 0;
    while (::read(pipeEnds[0], &number, 1) == 1) {
        Q_EMIT received(number);
    }
}
