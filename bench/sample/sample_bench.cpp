#include "budget.h"
#include "support/sample/sample_game.h"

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

BUDGET(FrameRate, "the race, drawn as fast as it can be", AtLeast(60, "frames/s"))
{
    return 1 / PerFrame([](const Process&) { return Now(); });
}

// Mesa is told to draw nothing. It still checks every call, so this is an upper bound.
BUDGET(OwnShare, "a frame of the race without the driver's drawing", AtMost(2, "ms"))
{
    return 1000 * PerFrame(&Process::GetMainThreadSeconds, {"GALLIUM_NOOP=1"});
}

BUDGET(LoadingTime, "from the start screen to the title's first frames", AtMost(0.3, "s"))
{
    SampleGame game;
    const auto run_until = [&](int end) { return WallSeconds([&] { game.Play(skip_notice + At(end, "power")); }); };
    return run_until(2200) - run_until(2080);
}

BUDGET(PeakMemory, "peak use of MEM1 and MEM2", AtMost(88, "MiB"))
{
    SampleGame game;
    const auto program = game.Start(SampleGame::GetPlaythrough(), {"--headless", "--log"});
    return program->AwaitErrors("[S] finished") ? TouchedMebibytes(*program) : failed;
}
