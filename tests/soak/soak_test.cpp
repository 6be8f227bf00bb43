// Plays the sample game for an hour of console time with random input, pausing in the HOME menu and going back to the
// title, which restarts the course, again and again. Like the disc faults, it runs the application in a child of this
// process, so that it can read the heaps whenever the title comes back.

#include "app/application.h"
#include "foundation/memory/memory.h"
#include "foundation/system/log.h"
#include "platform/input/controllers.h"
#include "platform/os/buttons.h"
#include "platform/os/interrupt.h"
#include "shell/shell.h"
#include "support/sample/sample_game.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace {

/// The bytes free in MEM1's heap, in the pools in front of it, and in MEM2's heap.
std::string DescribeFreeRoom()
{
    size_t pools = 0;
    for (size_t index = 0; index < nMixedAllocator::pool_count; ++index) {
        const nFixedPool& pool = MEM1_allocator.GetPool(index);
        pools += static_cast<size_t>(pool.GetTotalCount() - pool.GetUsedCount()) * nMixedAllocator::GetBlockSize(index);
    }
    return std::to_string(MEM1_base_allocator.GetFreeSize()) + " " + std::to_string(pools) + " " +
           std::to_string(Wii::MEM2_allocator.GetFreeSize()) + "\n";
}

/// Presses buttons at random every few frames, and writes down the room in the heaps each time the title comes back.
class Soaker final : public nLog {
public:
    explicit Soaker(const SampleGame& played, unsigned seed) : game(played), random(seed)
    {
        Enable(true);
        g_engine_log = this;
        console::SetButton(0, console::InputSource::EventsFile, WPAD_BUTTON_1, true); // Skips the notice.
        step.SetPeriodic(0, OSMillisecondsToTicks(step_ms), console::Alarm::Missed::Collapse);
    }

    void NewLog(const char* text) override
    {
        const std::string_view line = text;
        const bool no_save_yet = line.find("Open error: -12") != std::string_view::npos;
        if ((line.starts_with("[!]") || line.starts_with("[*]")) && !no_save_yet)
            problems += line;
        if (line.starts_with("[S] title"))
            free_room += DescribeFreeRoom();
    }

private:
    static constexpr int step_ms = 100;
    static constexpr OSTime length = OSSecondsToTicks(3600);

    void Step()
    {
        if (console::PeekTime() >= length)
            return Finish();
        if (home_steps_left > 0) {
            if (--home_steps_left == 0)
                Tap(WPAD_BUTTON_HOME); // Closes the menu again, and nothing else is pressed while it is open.
            return;
        }
        std::uniform_int_distribution<int> roll(0, 999);
        const int chance = roll(random);
        if (chance < 3) {
            Tap(WPAD_BUTTON_HOME);
            home_steps_left = 5 + chance * 10;
        } else if (chance < 8) {
            Tap(WPAD_BUTTON_MINUS); // Back to the title from a race.
        } else {
            PressAtRandom();
        }
    }

    /// Holds a random handful of the game's buttons and tilts the stick.
    void PressAtRandom()
    {
        static constexpr WPADButton buttons[] = {WPAD_BUTTON_UP,    WPAD_BUTTON_DOWN, WPAD_BUTTON_LEFT,
                                                 WPAD_BUTTON_RIGHT, WPAD_BUTTON_A,    WPAD_BUTTON_B,
                                                 WPAD_BUTTON_1,     WPAD_BUTTON_2,    WPAD_BUTTON_PLUS};
        std::bernoulli_distribution held(0.2);
        for (const WPADButton button : buttons)
            console::SetButton(0, console::InputSource::EventsFile, button, held(random));
        std::uniform_real_distribution<float> axis(-1, 1);
        console::SetStick(0, console::InputSource::EventsFile, {axis(random), axis(random)});
    }

    /// Holds the button for a few frames.
    void Tap(WPADButton button)
    {
        console::SetButton(0, console::InputSource::EventsFile, button, true);
        release.Set(console::PeekTime() + OSMillisecondsToTicks(50));
        released = button;
    }

    void Finish()
    {
        step.Cancel();
        WriteHostFile(game.GetPath("problems.txt"), problems);
        WriteHostFile(game.GetPath("free_room.txt"), free_room);
        console::PressPower();
    }

    const SampleGame& game;
    std::mt19937 random;
    int home_steps_left = 0;
    WPADButton released = WPAD_BUTTON_HOME;
    std::string problems;  ///< The log's errors and warnings, but for the flash's word that there is no save yet.
    std::string free_room; ///< A line for each visit of the title.
    console::Alarm step{[this] { Step(); }};
    console::Alarm release{[this] { console::SetButton(0, console::InputSource::EventsFile, released, false); }};
};

class SoakTest : public testing::Test, public SampleGame {
protected:
    SoakTest() { GTEST_FLAG_SET(death_test_style, "fast"); }

    /// Containers that reach a new largest size keep their room, so the use may climb in a few steps to a high-water
    /// mark. Something kept at each visit would make nearly every visit a new high, and anything kept in bulk would
    /// climb far.
    static void ExpectLevel(const std::vector<std::array<size_t, 3>>& visits)
    {
        constexpr size_t warm_up_visits = 2;
        constexpr int64_t most_climb = 64 * 1024;
        const auto free_room = [](const std::array<size_t, 3>& room) {
            return static_cast<int64_t>(room[0] + room[1] + room[2]);
        };
        const int64_t start = free_room(visits[warm_up_visits]);
        int64_t highest = 0;
        size_t climbs = 0;
        std::string history;
        for (size_t visit = warm_up_visits; visit < visits.size(); ++visit) {
            const int64_t used = start - free_room(visits[visit]);
            climbs += used > highest;
            highest = std::max(highest, used);
            history += " " + std::to_string(used);
        }
        RecordProperty("bytes_used_since_the_warm_up", history);
        EXPECT_LE(climbs * 4, visits.size()) << "bytes used since the warm-up, at each visit:" << history;
        EXPECT_LT(highest, most_climb) << "bytes used since the warm-up, at each visit:" << history;
    }

    [[noreturn]] void RunApplication(unsigned seed)
    {
        console::PowerOn({.disc_root = GetDisc(), .flash_root = GetPath("flash")});
        Wii::InstallShell();
        Soaker soaker(*this, seed);
        Application().Run();
    }
};

/// An hour takes many minutes, and more under the sanitizers, whose builds keep the host's allocator and so leave the
/// heaps' readings level anyway. Ask for it with --gtest_also_run_disabled_tests.
TEST_F(SoakTest, DISABLED_AnHourOfRandomPlayLeavesTheHeapsLevel)
{
    EXPECT_EXIT(RunApplication(1), testing::ExitedWithCode(0), "^$");
    EXPECT_EQ(ReadHostFile(GetPath("problems.txt")), "");

    std::istringstream readings(ReadHostFile(GetPath("free_room.txt")));
    std::vector<std::array<size_t, 3>> visits;
    for (std::array<size_t, 3> room{}; readings >> room[0] >> room[1] >> room[2];)
        visits.push_back(room);
    RecordProperty("titles", static_cast<int>(visits.size()));
    ASSERT_GE(visits.size(), 20U);
    ExpectLevel(visits);
}

} // namespace
