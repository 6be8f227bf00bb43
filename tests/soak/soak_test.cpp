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

#include <iterator>
#include <random>
#include <sstream>

namespace {

/// The bytes free in both banks.
size_t GetFreeBytes()
{
    return MEM1_base_allocator.GetFreeSize() + Wii::MEM2_allocator.GetFreeSize();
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
        if (line.starts_with("[!]") || line.starts_with("[*]"))
            problems += line;
        if (line.starts_with("[S] title"))
            free_bytes << GetFreeBytes() << '\n';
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
        WriteHostFile(game.GetPath("used.txt"), free_bytes.str());
        console::PressPower();
    }

    const SampleGame& game;
    std::mt19937 random;
    int home_steps_left = 0;
    WPADButton released = WPAD_BUTTON_HOME;
    std::string problems; ///< The log's errors and warnings.
    std::ostringstream free_bytes;
    console::Alarm step{[this] { Step(); }};
    console::Alarm release{[this] { console::SetButton(0, console::InputSource::EventsFile, released, false); }};
};

class SoakTest : public testing::Test, public SampleGame {
protected:
    SoakTest() { GTEST_FLAG_SET(death_test_style, "fast"); }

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

    std::istringstream readings(ReadHostFile(GetPath("used.txt")));
    std::vector<size_t> free_sizes{std::istream_iterator<size_t>(readings), std::istream_iterator<size_t>()};
    RecordProperty("titles", static_cast<int>(free_sizes.size()));
    ASSERT_GE(free_sizes.size(), 10U);
    // The first visits fill caches and pools; after them every visit must find the same room.
    for (size_t visit = 2; visit < free_sizes.size(); ++visit)
        EXPECT_EQ(free_sizes[visit], free_sizes[2]) << "at the title's visit " << visit;
}

} // namespace
