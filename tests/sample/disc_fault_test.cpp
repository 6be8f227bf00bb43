// Takes the disc out under the sample game while it starts up and loads. Events cannot aim at a single read, so the
// application runs in a child of this process instead of as the program.

#include "app/application.h"
#include "foundation/system/log.h"
#include "platform/ax/recording.h"
#include "platform/dvd/dvd.h"
#include "platform/input/controllers.h"
#include "platform/os/buttons.h"
#include "platform/os/exit.h"
#include "platform/os/interrupt.h"
#include "shell/shell.h"
#include "support/platform/sound_capture.h"
#include "support/sample/sample_game.h"

namespace {

/// Ejects the disc as each of some reads starts, and soon puts it back. Once the title has been up for a moment, leaves
/// what was seen and heard in the game's folder and presses POWER.
class Player final : public nLog {
public:
    /// Reads count from 1.
    Player(const SampleGame& played, int first_read, int last_read) : game(played), next(first_read), last(last_read)
    {
        Enable(true);
        g_engine_log = this;
        // The game's time starts at the title and goes in long, even steps, so that all runs end on the same picture.
        nEngine::clock_scale = 0;
        nEngine::fixed_delta = time_at_title / 8;

        console::SetButton(0, console::InputSource::EventsFile, WPAD_BUTTON_1, true); // Skips the notice.
        console::EjectDiscAtRead(next);
        glance.SetPeriodic(0, OSMillisecondsToTicks(glance_interval_ms), console::Alarm::Missed::Collapse);
    }

    void NewLog(const char* text) override
    {
        const std::string_view line = text;
        if (line.starts_with("[S]") || line.starts_with("[!]") || line.starts_with("[*]"))
            log += line;
        if (line.starts_with("[S] title")) {
            nEngine::clock_scale = nEngine::unit_clock_scale;
            console::StartRecording(game.GetPath("sound.wav"));
        }
    }

private:
    static constexpr int glance_interval_ms = 5;
    static constexpr int absence_ms = 150;
    static constexpr int time_at_title = nEngine::ticks_per_second;
    static constexpr OSTime patience = OSSecondsToTicks(600);

    void Glance()
    {
        if (console::PeekTime() > patience)
            OSPanic(__FILE__, __LINE__, "The title never came.");
        if (nEngine::GetClock() > 0 && nEngine::raw_dt_clock >= absence_ms * nEngine::ticks_per_second / 1000)
            OSPanic(__FILE__, __LINE__, "The time without a disc has reached the game.");

        if (next != 0 && console::GetDiscReadCount() >= next)
            AwaitMessage();
        else if (nEngine::GetClock() >= time_at_title)
            Finish();
    }

    void AwaitMessage()
    {
        if (++glances % (absence_ms / glance_interval_ms) != 0)
            return;
        console::InsertDisc();
        next = next < last ? next + 1 : 0;
        console::EjectDiscAtRead(next == 0 ? 0 : 1);
    }

    void Finish()
    {
        console::SaveScreenshot(game.GetPath("title.png"));
        WriteHostFile(game.GetPath("log.txt"), log);
        WriteHostFile(game.GetPath("reads.txt"), std::to_string(console::GetDiscReadCount()));
        console::PressPower();
        glance.Cancel();
    }

    const SampleGame& game;
    int next; ///< The read that is to lose its disc; 0 for none.
    int last;
    int glances = 0;
    std::string log; ///< Errors, warnings and what scripts print.
    console::Alarm glance{[this] { Glance(); }};
};

class DiscFaultTest : public testing::Test, public SampleGame {
protected:
    struct Run {
        int reads = 0;
        std::string log;
        std::string title; ///< A PNG file.
        int loudest = 0;
    };

    // The child must share this fixture's folder, so it is forked and not run afresh.
    DiscFaultTest() { GTEST_FLAG_SET(death_test_style, "fast"); }

    Run PlayEjecting(int first_read, int last_read)
    {
        for (const char* file : {"reads.txt", "log.txt", "title.png", "sound.wav"})
            std::filesystem::remove(GetPath(file));
        EXPECT_EXIT(RunApplication(first_read, last_read), testing::ExitedWithCode(0), "^$");
        const Samples sound = ReadRecording(GetPath("sound.wav")).left;
        return {std::atoi(ReadHostFile(GetPath("reads.txt")).c_str()), ReadHostFile(GetPath("log.txt")),
                ReadHostFile(GetPath("title.png")), sound.empty() ? 0 : *std::max_element(sound.begin(), sound.end())};
    }

    static void ExpectAlike(const Run& run, const Run& undisturbed)
    {
        EXPECT_EQ(run.log, undisturbed.log);
        EXPECT_GT(run.loudest, undisturbed.loudest / 2);
        EXPECT_TRUE(run.title == undisturbed.title);
    }

private:
    [[noreturn]] void RunApplication(int first_read, int last_read)
    {
        console::PowerOn({.disc_root = GetDisc(), .flash_root = GetPath("flash")});
        Wii::InstallShell();
        Player player(*this, first_read, last_read);
        Application().Run();
    }
};

TEST_F(DiscFaultTest, TheGameGoesOnThoughEveryReadLosesTheDisc)
{
    const Run undisturbed = PlayEjecting(0, 0);
    ASSERT_GT(undisturbed.loudest, 1000);
    ASSERT_NE(undisturbed.title, "");
    ExpectAlike(PlayEjecting(1, INT_MAX), undisturbed);
}

/// A run for each read takes minutes. Ask for it with --gtest_also_run_disabled_tests.
TEST_F(DiscFaultTest, DISABLED_TheGameGoesOnWhicheverReadLosesTheDisc)
{
    const Run undisturbed = PlayEjecting(0, 0);
    for (int read = 1; read <= undisturbed.reads; ++read) {
        SCOPED_TRACE(read);
        ExpectAlike(PlayEjecting(read, read), undisturbed);
    }
}

} // namespace
