#include "platform/os/exit.h"

#include "platform/host/restart_word.h"
#include "platform/os/interrupt.h"
#include "platform/os/kernel.h"
#include "platform/os/thread.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

using console::Exit;
using console::ExitReason;
namespace kernel = console::kernel;

namespace {

/// A running call of CatchExit.
struct Catcher {
    std::function<void()> body;
    OSThread thread = {};
    std::optional<Exit> exit = {};
};

/// Word that a restart leaves in the environment for the program that it runs again: the status to leave with where it
/// would leave with 0, since the run goes on there.
constexpr const char* status_variable = "KESTROVA_EXIT_STATUS";

/// The status that the run before a restart left, or 0 when there was none. The word is read once. FailAtExit is given
/// bad usage alone, so any other word is none that a restart leaves, and is ignored.
int TakeStatusBeforeRestart()
{
    const console::RestartWord word(status_variable);
    if (!word.IsGiven())
        return EXIT_SUCCESS;
    const auto status = word.Read<int>();
    if (status && std::get<0>(*status) == console::bad_usage_status)
        return console::bad_usage_status;
    word.SayIgnored();
    return EXIT_SUCCESS;
}

Catcher* catcher = nullptr;
std::atomic<bool> stopped = false;
bool restarting = false;
/// Atomic, since a signal handler or another host thread may leave with it.
std::atomic<int> success_status = TakeStatusBeforeRestart();
void (*stop_screen)(const Exit&) = nullptr;

void* RunBody(void* running)
{
    static_cast<Catcher*>(running)->body();
    return nullptr;
}

bool IsCaught()
{
    return catcher && !kernel::IsOnMainThread();
}

[[noreturn]] void ReturnToCatcher(Exit exit)
{
    catcher->exit = std::move(exit);
    kernel::AbandonThreads(&catcher->thread);
}

/// The status of leaving where nothing went wrong on the way out: that of a stop once the game has stopped, however
/// it then ends.
int GetLeavingStatus()
{
    return stopped ? EXIT_FAILURE : success_status.load();
}

/// The hooks may fail in their turn, as a recording that cannot be finished does.
[[noreturn]] void EndProcess(int status)
{
    kernel::RunPowerOffHooks();
    std::fflush(nullptr);
    _exit(status == EXIT_SUCCESS ? GetLeavingStatus() : status);
}

[[noreturn]] void Leave(ExitReason reason)
{
    if (IsCaught())
        ReturnToCatcher({reason});
    EndProcess(EXIT_SUCCESS);
}

/// The console's own messages are Latin-1, while a script's may be UTF-8, as the host's terminal is. In UTF-8 a byte
/// that is a Latin-1 letter always has a continuation byte behind it.
void PrintLineAsUtf8(std::string_view text)
{
    constexpr int lead = 0xC0;
    constexpr int continuation = 0x80;
    constexpr int payload_width = 6;
    const auto byte_at = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };

    for (size_t i = 0; i < text.size(); ++i) {
        const int byte = byte_at(i);
        if (byte >= lead && (byte_at(i + 1) & lead) != continuation)
            std::fprintf(stderr, "%c%c", lead | byte >> payload_width, continuation | (byte & ~lead));
        else
            std::fputc(byte, stderr);
    }
    if (!text.ends_with('\n'))
        std::fputc('\n', stderr);
}

/// Allocates nothing before the text is out, since the reason may be that memory has run out. If that makes the rest
/// panic in turn, the process ends at once.
[[noreturn]] void Stop(ExitReason reason, const char* text, OSColor foreground = {}, OSColor background = {})
{
    const std::string_view message = text ? text : "";
    if (IsCaught())
        ReturnToCatcher({reason, std::string(message), foreground, background});

    OSDisableInterrupts();
    PrintLineAsUtf8(message);
    if (stopped.exchange(true))
        _exit(EXIT_FAILURE);

    if (stop_screen)
        stop_screen({reason, std::string(message), foreground, background});
    EndProcess(EXIT_FAILURE);
}

[[noreturn]] void RunProgramAgain()
{
    std::vector<std::string> arguments = console::GetConfig().arguments;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    restarting = true;
    kernel::RunPowerOffHooks();
    // After the hooks, which may fail in their turn.
    if (success_status != EXIT_SUCCESS)
        setenv(status_variable, std::to_string(success_status.load()).c_str(), 1);
    std::fflush(nullptr);
    execv("/proc/self/exe", argv.data());
    std::perror("Cannot restart");
    EndProcess(EXIT_FAILURE);
}

} // namespace

void OSPanic(const char* file, int line, const char* text)
{
    if (!IsCaught()) {
        const char* last_slash = std::strrchr(file, '/');
        std::fprintf(stderr, "%s:%d: ", last_slash ? last_slash + 1 : file, line);
    }
    Stop(ExitReason::Panic, text);
}

void OSFatal(OSColor foreground, OSColor background, const char* text)
{
    Stop(ExitReason::Fatal, text, foreground, background);
}

void OSRestart()
{
    if (IsCaught())
        ReturnToCatcher({ExitReason::Restart});
    if (!console::GetConfig().headless)
        RunProgramAgain();
    std::puts("restart");
    EndProcess(EXIT_SUCCESS);
}

void OSShutdownSystem()
{
    Leave(ExitReason::Shutdown);
}

void OSReturnToMenu()
{
    Leave(ExitReason::Menu);
}

void OSReturnToDataManager()
{
    Leave(ExitReason::DataManager);
}

void OSLaunchManualViewer()
{
    Leave(ExitReason::ManualViewer);
}

void OSReport(const char* text)
{
    if (console::GetConfig().show_reports)
        std::fputs(text, stderr);
}

namespace console {

void FailAtExit(int status)
{
    success_status = status;
}

void LeaveAtOnce()
{
    _exit(GetLeavingStatus());
}

void SetStopScreen(void (*show)(const Exit&))
{
    stop_screen = show;
}

bool HasStopped()
{
    return stopped;
}

bool IsRestarting()
{
    return restarting;
}

std::optional<Exit> CatchExit(std::function<void()> body)
{
    const OSInterruptLock lock;
    Catcher running = {std::move(body)};
    if (!OSCreateThread(&running.thread, RunBody, &running, OSGetCurrentThread()->priority))
        OSPanic(__FILE__, __LINE__, "No room for another thread.");

    Catcher* const outer = std::exchange(catcher, &running);
    OSResumeThread(&running.thread);
    OSJoinThread(&running.thread);
    catcher = outer;
    return std::move(running.exit);
}

} // namespace console
