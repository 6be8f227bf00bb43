#include "budget.h"
#include "support/sample/sample_game.h"

#include <algorithm>
#include <chrono>
#include <sstream>

namespace {

/// From the play-through's first gem to the finish.
constexpr double race_frames = 17.9 * 60;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// How far `clock` advances in an average frame of the race, headless.
double PerFrame(const std::function<double(const Process&)>& clock, const TestGame::Arguments& environment = {})
{
    SampleGame game;
    const auto program = game.Start(SampleGame::GetPlaythrough(), {"--headless", "--log"}, environment);
    if (!program->AwaitErrors("[S] gem 1 "))
        return failed;
    const double start = clock(*program);
    return program->AwaitErrors("[S] finished") ? (clock(*program) - start) / race_frames : failed;
}

/// Two events make a file each: one in the start screen's last frames, the other once the title is on the TV.
double SecondsToLoad()
{
    SampleGame game;
    const std::string marks = At(2080, "record before.wav") + At(2200, "screenshot after.png");
    const auto program = game.Start(skip_notice + marks + At(2200, "power"), {"--headless"});
    const auto time_of = [&](const char* file) {
        const auto exists = [&] { return std::filesystem::exists(game.GetPath(file)); };
        Await([&] { return !program->IsRunning() || exists(); });
        return exists() ? Now() : failed;
    };
    const double start = time_of("before.wav");
    return time_of("after.png") - start;
}

/// The pages ever touched in the console's two banks, which are the only mappings so large.
double TouchedMebibytes(const Process& process)
{
    constexpr double smallest_bank = 128;
    std::istringstream maps(ReadHostFile("/proc/" + std::to_string(process.GetId()) + "/smaps"));
    double size = 0;
    double touched = 0;
    for (std::string field; maps >> field;) {
        double kibibytes = 0;
        if (field == "Size:" && maps >> kibibytes)
            size = kibibytes / 1024;
        if (field == "Anonymous:" && maps >> kibibytes && size >= smallest_bank)
            touched += kibibytes / 1024;
    }
    return touched > 0 ? touched : failed;
}

} // namespace

BUDGET(FrameRate, "Sample: the race, drawn as fast as it can be", AtLeast(60, "frames/s"))
{
    return 1 / PerFrame([](const Process&) { return Now(); });
}

// Mesa is told to draw nothing. It still checks every call, so this is an upper bound.
BUDGET(OwnShare, "Sample: a frame of the race without the driver's drawing", AtMost(2, "ms"))
{
    return 1000 * PerFrame(&Process::GetMainThreadSeconds, {"GALLIUM_NOOP=1"});
}

BUDGET(LoadingTime, "Sample: from the start screen to the title's first frames", AtMost(0.3, "s"))
{
    double best = SecondsToLoad();
    for (int run = 1; run < 5; ++run)
        best = std::min(best, SecondsToLoad());
    return best;
}

BUDGET(PeakMemory, "Sample: peak use of MEM1 and MEM2", AtMost(88, "MiB"))
{
    SampleGame game;
    const auto program = game.Start(SampleGame::GetPlaythrough(), {"--headless", "--log"});
    return program->AwaitErrors("[S] finished") ? TouchedMebibytes(*program) : failed;
}
