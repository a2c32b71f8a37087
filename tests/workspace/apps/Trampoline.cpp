// Replaces itself with the program named by its arguments, so a desktop entry can start a
// program whose executable is not the entry's Exec program.

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 2;
    }
    ::execv(argv[1], argv + 1);
    return 127;
}
