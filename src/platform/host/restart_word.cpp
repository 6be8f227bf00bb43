/*
 * Moves an environment variable into the object: its text is copied before unsetenv, which may end
 * the life of what getenv returned.
 */
#include "platform/host/restart_word.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>

namespace console {

RestartWord::RestartWord(const char* name) : variable(name)
{
    const char* const value = std::getenv(name);
    if (!value)
        return;
    given = true;
    text = value;
    unsetenv(name);
}

void RestartWord::SayIgnored() const
{
    std::fprintf(stderr, "kestrova: ignoring %s=%s, which is not for this run\n", variable, text.c_str());
}

} // namespace console
