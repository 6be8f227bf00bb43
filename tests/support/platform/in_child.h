#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

/// Whether `step` succeeds in a child of this process, which ends once it has run: for what changes a process for
/// good, such as entering a namespace of its own or becoming another user, asked without changing this one.
inline bool SucceedsInAChild(const std::function<bool()>& step)
{
    const pid_t child = fork();
    if (child == 0)
        std::_Exit(step() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
