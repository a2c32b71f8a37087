// Notes each SIGTERM in its record and keeps running; only SIGKILL ends it.

#include "TestAppSupport.h"

#include <csignal>

namespace {

int record = -1;

void noteTerminate(int)
{
    static const char line[] = "signal\n";
    [[maybe_unused]] const ssize_t written = ::write(record, line, sizeof line - 1);
}

} // namespace

int main()
{
    ::alarm(TestAppSupport::lifetimeSeconds);
    record = TestAppSupport::openRecord();
    struct sigaction action = {};
    action.sa_handler = noteTerminate;
    ::sigaction(SIGTERM, &action, nullptr);
    TestAppSupport::announceReady();
    TestAppSupport::waitForever();
}
