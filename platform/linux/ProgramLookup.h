#pragma once

#include <string>
#include <unordered_map>

// Finds programs as the desktop starts them: a name without '/' through PATH, any other as the
// file it names. Each name is looked up once for the lookup's life; many desktop entries start
// the same few programs, and every lookup asks each PATH folder. Not for sharing between threads.
class ProgramLookup
{
public:
    // The program's file as the kernel names a running copy of it (links resolved); empty when
    // there is no such program.
    const std::string& canonicalPath(const char* program);
    // Whether there is such a program.
    bool exists(const char* program) { return !canonicalPath(program).empty(); }

private:
    std::unordered_map<std::string, std::string> m_found;
};
