#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Leaving the game never unwinds and runs no static destructor, because it happens in the middle of script calls: the
// power-off hooks run, and the process ends.

struct OSColor {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

/// Stops the console with the picture as it is. `text` is no format; it goes to stderr, and the exit status is 1.
[[noreturn]] void OSPanic(const char* file, int line, const char* text);

/// Stops the console like OSPanic, with `text` alone on the screen.
[[noreturn]] void OSFatal(OSColor foreground, OSColor background, const char* text);

/// Runs the program again. Headless, prints "restart" and leaves with status 0.
[[noreturn]] void OSRestart();

/// There is nothing outside the game on this console, so each of these leaves with status 0.
[[noreturn]] void OSShutdownSystem();
[[noreturn]] void OSReturnToMenu();
[[noreturn]] void OSReturnToDataManager();
[[noreturn]] void OSLaunchManualViewer();

/// Writes `text` as it stands to stderr when Config::show_reports is set.
void OSReport(const char* text);

namespace console {

/// The exit status of a command line, or of events, that ask for what cannot be done.
inline constexpr int bad_usage_status = 2;

/// Has the process leave with `status` where it would leave with 0, since something asked of the run from outside the
/// game could not be done. The game goes on, and so does the status through a restart that runs the program again.
void FailAtExit(int status);

/// Ends the process where it stands, without the power-off hooks, with the status of a power-off: 0 unless FailAtExit
/// said otherwise, or 1 once the game has stopped. Any host thread, and a signal handler, may call it.
[[noreturn]] void LeaveAtOnce();

enum class ExitReason : uint8_t { Panic, Fatal, Restart, Shutdown, Menu, DataManager, ManualViewer };

/// How the game ended.
struct Exit {
    ExitReason reason = ExitReason::Shutdown;
    std::string text = {};   ///< Of a panic or a fatal stop.
    OSColor foreground = {}; ///< Of a fatal stop.
    OSColor background = {};

    bool IsStop() const { return reason == ExitReason::Panic || reason == ExitReason::Fatal; }
};

/// Lets the TV show a panic or a fatal stop. `show` is called with interrupts off, after the text went to stderr and
/// before the power-off hooks; the process ends when it returns. It must wait on the host, not with console calls,
/// which would let the game go on. Forgotten at power-off.
void SetStopScreen(void (*show)(const Exit&));

/// Whether a panic or a fatal stop has ended the game. Any host thread may ask.
bool HasStopped();

/// Whether the process is about to run the program again, for a power-off hook that leaves word for the next run in
/// the environment.
bool IsRestarting();

/// Runs `body` on a thread of the caller's priority and reports how it left the game, or nothing if it returned. The
/// process lives on: the body, and the thread that left if it is another, are abandoned where they stand, and neither
/// the stop screen nor the power-off hooks run.
std::optional<Exit> CatchExit(std::function<void()> body);

} // namespace console
