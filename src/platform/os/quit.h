#pragma once

// The ways in which the host asks a program to end: closing its window, SIGINT and SIGTERM.

#include "platform/os/time.h"

#include <optional>

namespace console {

/// The first request presses POWER, which the game may put off or ignore. The second ends the program at once.
void RequestQuit();

/// The same from a signal handler or another host thread. The console may be in the middle of anything, so a second
/// request ends the program without the power-off hooks.
void RequestQuitFromOutside();

/// Has the two signals count as requests. They work even while a script never returns.
void CatchQuitSignals();

/// Keeps the window alive, without letting the game go on, until the next request, or until the clock reaches the
/// time that SetQuitTime gave.
void AwaitQuitRequest();

/// Has AwaitQuitRequest end by itself at `time` since power-on, as a request would: a POWER that is set to come, as in
/// events, reaches a game that has stopped. Nothing for none.
void SetQuitTime(std::optional<OSTime> time);

} // namespace console
