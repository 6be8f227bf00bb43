/*
 * Turns a first request to end into a press of POWER and a second into an exit. An atomic flag
 * tells them apart, as signal handlers and other threads share it with the main thread.
 */
#include "platform/os/quit.h"

#include "platform/os/buttons.h"
#include "platform/os/exit.h"
#include "platform/tv/window.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace console {
namespace {

constexpr std::chrono::milliseconds window_poll_interval(20);

std::atomic<bool> requested = false;
std::optional<OSTime> quit_time;

bool HasQuitTimeCome()
{
    return quit_time && PeekTime() >= *quit_time;
}

/// True when it is not the first.
bool NoteRequest()
{
    PressPower();
    return requested.exchange(true);
}

} // namespace

void RequestQuit()
{
    if (NoteRequest())
        OSShutdownSystem();
}

void RequestQuitFromOutside()
{
    if (NoteRequest())
        LeaveAtOnce();
}

void CatchQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = [](int) { RequestQuitFromOutside(); };
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM})
        sigaction(signal, &action, nullptr);
}

void AwaitQuitRequest()
{
    // Requests made before the wait do not count. One that ends it leaves the flag set, so the
    // next one after it ends the program.
    for (requested = false; !requested && !HasQuitTimeCome(); PumpWindow())
        std::this_thread::sleep_for(window_poll_interval);
}

void SetQuitTime(std::optional<OSTime> time)
{
    quit_time = time;
}

} // namespace console
