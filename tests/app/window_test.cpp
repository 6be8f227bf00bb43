// These run in real time, so they wait for what they expect and never for a span of time.

#include "support/app/desktop.h"
#include "support/app/test_game.h"

#include <csignal>

namespace {

constexpr GXColor game_color{0, 128, 0};
constexpr GXColor menu_highlight{255, 184, 64};
constexpr GXColor white{255, 255, 255};

class WindowTest : public testing::Test, public TestGame {
protected:
    void Launch(std::string_view events, const std::string& on_update)
    {
        PutProject(R"(
            remote = null
            frames = 0
            function OnSetup(project) { remote = DeviceNew("WPad0") }
            function OnRender(project) { RendererClearFrame(g_render, 0.0, 0.5, 0.0) }
            function OnUpdate(project) {
                DeviceUpdate(remote)
                if (++frames == 40) print("ready")
                )" +
                   on_update + "}");
        ASSERT_TRUE(desktop.IsRunning());
        program = Start(events, {"--log", "--language", "en"}, Desktop::environment);
        ASSERT_TRUE(desktop.FocusWindow()) << program->GetErrors();
    }

    bool AwaitColor(GXColor color, int pixels = 20'000)
    {
        return Await([&] { return FindPatch(desktop.Grab(), color, 40).count > pixels; });
    }

    Desktop desktop;
    std::unique_ptr<Process> program;
};

TEST_F(WindowTest, KeysAndMousePlayAndClosingPowersOff)
{
    ASSERT_NO_FATAL_FAILURE(Launch("", R"(
        if (DeviceGetFunction(remote, DeviceButton1))
            print("B at " + DeviceGetFunction(remote, DeviceAxisX) / 1000 + " " + DeviceGetFunction(remote, DeviceAxisY) / 1000)
        local a = DeviceGetFunction(remote, DeviceButton0) != 0
        if (a && !("a_held" in getroottable() && ::a_held))
            print("A down")
        ::a_held <- a)"));
    ASSERT_TRUE(AwaitColor(white));
    Desktop::Do({"keydown", "Return"});
    ASSERT_TRUE(program->AwaitErrors("[S] ready"));
    Desktop::Do({"keyup", "Return", "mousemove", "720", "180", "click", "3"});
    EXPECT_TRUE(program->AwaitErrors("[S] B at 49 16"));

    Desktop::Do({"key", "Escape"});
    ASSERT_TRUE(AwaitColor(menu_highlight));
    Desktop::Do({"key", "Escape"});
    ASSERT_TRUE(AwaitColor(game_color));
    // HOME, and A on Resume, close the menu while another key is held.
    for (const char* closing : {"Escape", "Return"}) {
        Desktop::Do({"keydown", "Right", "key", "Escape"});
        ASSERT_TRUE(AwaitColor(menu_highlight));
        Desktop::Do({"keydown", closing});
        EXPECT_TRUE(AwaitColor(game_color));
        Desktop::Do({"keyup", closing, "keyup", "Right"});
    }

    desktop.CloseWindow();
    EXPECT_EQ(program->Wait(), 0);
    EXPECT_EQ(CountOccurrences(program->GetErrors(), "launching home menu"), 3);
    // Only the first Return, before the menu: the one that closed it was still held when the game went on.
    EXPECT_EQ(CountOccurrences(program->GetErrors(), "[S] A down"), 1);
    EXPECT_EQ(CountOccurrences(program->GetErrors(), "POWERING DOWN"), 1);
}

TEST_F(WindowTest, ResetRunsTheProgramAgainAndASecondCloseOverridesTheGame)
{
    ASSERT_NO_FATAL_FAILURE(Launch("0 press 0 a", R"(
        if (DeviceGetFunction(remote, DeviceButton5)) { WiiEnableResetAndPowerButtons(false); print("disabled") })"));
    ASSERT_TRUE(program->AwaitErrors("[S] ready"));
    Desktop::Do({"key", "F5"});
    ASSERT_TRUE(program->AwaitErrors("[S] ready", 2) && desktop.FocusWindow());

    Desktop::Do({"key", "1"});
    ASSERT_TRUE(program->AwaitErrors("[S] disabled"));
    desktop.CloseWindow();
    ASSERT_TRUE(program->AwaitErrors("POWER CANCELED"));
    desktop.CloseWindow();
    EXPECT_EQ(program->Wait(), 0);

    // The events go on after a restart where they were, on the clock of the first power-on, each of them once. The
    // save folder stays held all through the restart: every other program on it is refused, and more of them are
    // started while the game starts again.
    WriteHostFile(GetPath("second.txt"), "1000 power");
    const std::vector<std::string> second_command{
        GetProgramPath(), GetDisc(), "--save-dir", GetPath("flash"), "--events", GetPath("second.txt"), "--headless"};
    ASSERT_NO_FATAL_FAILURE(Launch("0 press 0 a\n3000 reset\n6000 power", ""));
    ASSERT_TRUE(program->AwaitErrors("NANDInit()"));
    std::vector<std::unique_ptr<Process>> seconds;
    int started_in_restart = 0;
    Await([&] {
        for (auto second = seconds.begin(); second != seconds.end();) {
            if ((*second)->IsRunning()) {
                ++second;
                continue;
            }
            // One that ends after the game may have had the folder to itself.
            if (program->IsRunning()) {
                EXPECT_EQ((*second)->Wait(), 2) << (*second)->GetErrors();
            }
            second = seconds.erase(second);
        }
        const std::string log = program->GetErrors();
        const bool claimed_again = CountOccurrences(log, "NANDInit()") >= 2 || !program->IsRunning();
        const bool restarting = !claimed_again && log.find("RESET ASKED") != std::string::npos;
        if (!claimed_again && seconds.size() < (restarting ? 8u : 2u)) {
            seconds.push_back(std::make_unique<Process>(second_command));
            started_in_restart += restarting;
        }
        return claimed_again && seconds.empty();
    });
    EXPECT_GT(started_in_restart, 0);
    EXPECT_EQ(program->Wait(), 0);
    EXPECT_EQ(CountOccurrences(program->GetErrors(), "RESET ASKED"), 1);
    EXPECT_EQ(CountOccurrences(program->GetErrors(), "POWERING DOWN"), 1);

    // A reset at the time of a power is handled first; the program run again goes on after both, to the next power.
    ASSERT_NO_FATAL_FAILURE(Launch("1700 press 0 a\n1800 release 0 a\n4000 power\n4000 reset\n8000 power", ""));
    EXPECT_FALSE(program->AwaitErrors("NANDInit()", 3)) << "started again more than once";
    program->Signal(SIGKILL);
    EXPECT_EQ(program->Wait(), 0);
    EXPECT_EQ(CountOccurrences(program->GetErrors(), "POWERING DOWN"), 1);

    // A screenshot that could not be written before the restart is said once, and the run still ends in bad usage.
    ASSERT_NO_FATAL_FAILURE(Launch("0 press 0 a\n1000 screenshot no/such/a.png\n3000 reset\n6000 power", ""));
    EXPECT_EQ(program->Wait(), 2);
    EXPECT_EQ(CountOccurrences(program->GetErrors(), "cannot write no/such/a.png"), 1);
}

TEST_F(WindowTest, ASecondCloseEndsEvenAScriptThatNeverReturns)
{
    ASSERT_NO_FATAL_FAILURE(Launch("0 press 0 a", R"(print("stuck"); while (true) {})"));
    ASSERT_TRUE(program->AwaitErrors("[S] stuck"));
    desktop.CloseWindow();
    desktop.CloseWindow();
    EXPECT_EQ(program->Wait(), 0);
}

TEST_F(WindowTest, AStopScreenStaysUntilTheWindowIsClosedOrTheEventsPowerOff)
{
    ASSERT_NO_FATAL_FAILURE(Launch("0 press 0 a", "nonsense()"));
    ASSERT_TRUE(program->AwaitErrors("wii_error:"));
    EXPECT_TRUE(AwaitColor({0, 0, 0}, 600'000) && AwaitColor(white, 100));
    EXPECT_TRUE(program->IsRunning());
    desktop.CloseWindow();
    EXPECT_EQ(program->Wait(), 1);

    // The game stops within the first seconds, long before the POWER.
    ASSERT_NO_FATAL_FAILURE(Launch("0 press 0 a\n10000 power", "nonsense()"));
    ASSERT_TRUE(program->AwaitErrors("wii_error:"));
    EXPECT_EQ(program->Wait(), 1);

    // A second signal ends it at once, with the status of the stop. The log has the text of the stop too, behind "[|]".
    ASSERT_NO_FATAL_FAILURE(Launch("0 press 0 a", "nonsense()"));
    ASSERT_TRUE(program->AwaitErrors("\n  ->OnUpdate"));
    program->Signal(SIGINT);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 1);
}

} // namespace
