// Opens the program named by its arguments on its own, as a browser opens a viewer: the program
// inherits the application's environment but is handed to init, not kept as its child. Once the
// program runs, announces both pids, its own first; the program does not announce itself.

#include "TestAppSupport.h"

#include <sys/wait.h>

int main(int argc, char** argv)
{
    ::alarm(TestAppSupport::lifetimeSeconds);
    if (argc < 2) {
        return 2;
    }
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0) {
        return 1;
    }
    const pid_t middle = ::fork();
    if (middle == 0) {
        const pid_t program = ::fork();
        if (program == 0) {
            ::unsetenv("DORVANQUIST_TEST_READY_FILE");
            ::execv(argv[1], argv + 1);
            ::_exit(127);
        }
        [[maybe_unused]] const ssize_t written = ::write(started[1], &program, sizeof program);
        ::_exit(0);
    }
    ::close(started[1]);
    pid_t program = 0;
    if (middle < 0 || ::read(started[0], &program, sizeof program) != sizeof program) {
        return 1;
    }
    // The program's end of the pipe closes when it has replaced itself with the program.
    char rest;
    while (::read(started[0], &rest, 1) > 0) { }
    ::waitpid(middle, nullptr, 0);
    TestAppSupport::announceReady(std::to_string(::getpid()) + ' ' + std::to_string(program));
    TestAppSupport::waitForever();
}
