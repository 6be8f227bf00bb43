/*
 * Starts the game through TestGame and judges it by the clock. The two window figures hold a
 * Desktop while the game runs, and wait for a log line on its error output before they take a
 * reading. The headless figure plays a fixed stretch of game time and compares it with the wall
 * clock.
 */
#include "budget.h"
#include "support/app/desktop.h"
#include "support/app/test_game.h"

#include <chrono>
#include <limits>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

BUDGET(FirstFrame, "Launch to the first frame in a window", AtMost(0.5, "s"))
{
    const Desktop desktop;
    TestGame game;
    game.GetDisc();
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < 5; ++run) {
        const Clock::time_point start = Clock::now();
        const auto program = game.Start("", {"--log"}, Desktop::environment);
        // Logged once that frame has been drawn; the next retrace shows it.
        if (!program->AwaitErrors("time before Strap"))
            return failed;
        // One retrace is added because the log line comes before the frame is visible: a run
        // logged after 0.300 s counts as 0.317 s.
        best = std::min(best, SecondsSince(start) + 1.0 / 60);
    }
    return best;
}

// The driver's own threads are left out; what it does on the main thread cannot be, so this is an upper bound.
BUDGET(IdleWindow, "Main thread of an idle window", AtMost(10, "% of a core"))
{
    const Desktop desktop;
    TestGame game;
    game.PutProject(R"(function OnSetup(project) { print("ready") })");
    const auto program = game.Start("0 press 0 a", {"--log"}, Desktop::environment);
    if (!program->AwaitErrors("[S] ready"))
        return failed;

    const Clock::time_point start = Clock::now();
    const double used_before = program->GetMainThreadSeconds();
    // Averages over three seconds; 0.3 s of main thread time in them gives 10, just within the
    // limit.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return 100 * (program->GetMainThreadSeconds() - used_before) / SecondsSince(start);
}

BUDGET(HeadlessSpeed, "An empty project, headless, against real time", AtLeast(5, "x"))
{
    constexpr int played_seconds = 20;
    TestGame game;
    game.PutProject("");
    game.GetDisc();
    int status = 0;
    // The status is ORed over all repetitions, so one bad exit spoils the figure even if later
    // runs succeed.
    const double seconds = WallSeconds(
        [&] { status |= game.Play(skip_notice + std::to_string(played_seconds * 1000) + " power").status; });
    // Playing 20 s within 4 s of wall time gives 5.
    return status == 0 ? played_seconds / seconds : failed;
}
