// An application of three processes: it starts two children that keep running, then announces
// all three pids, its own first.

#include "TestAppSupport.h"

int main()
{
    ::alarm(TestAppSupport::lifetimeSeconds);
    std::string pids = std::to_string(::getpid());
    for (int i = 0; i < 2; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(TestAppSupport::lifetimeSeconds);
            TestAppSupport::waitForever();
        }
        if (child < 0) {
            return 1;
        }
        pids += ' ' + std::to_string(child);
    }
    TestAppSupport::announceReady(pids);
    TestAppSupport::waitForever();
}
