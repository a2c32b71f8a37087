/*
 * Resolves a program name to one absolute path and remembers the answer.
 */
#include <glib.h>

#include "platform/linux/ProgramLookup.h"

#include <climits>
#include <cstdlib>

const std::string& ProgramLookup::canonicalPath(const char* program)
{
    static const std::string none;
    if (!program || !*program) {
        return none;
    }
    const auto known = m_found.find(program);
    if (known != m_found.end()) {
        return known->second;
    }
    std::string canonical;
    g_autofree gchar* found = g_find_program_in_path(program);
    char resolved[PATH_MAX];
    if (found && ::realpath(found, resolved)) {
        canonical = resolved;
    }
    // Misses are stored too, as empty paths. References to map values survive a rehash, so earlier
    // results stay valid.
    return m_found.emplace(program, std::move(canonical)).first->second;
}
