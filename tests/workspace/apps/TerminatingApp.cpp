// Runs until a signal ends it; SIGTERM keeps its default action.

#include "TestAppSupport.h"

int main()
{
    ::alarm(TestAppSupport::lifetimeSeconds);
    TestAppSupport::announceReady();
    TestAppSupport::waitForever();
}
