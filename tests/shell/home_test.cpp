/*
 * Runs the game's loop frame by frame to check the HOME menu and the console's power and reset
 * buttons. RunFrames gives a frame either to the menu or to three game devices, depending on
 * WIIHome::active, and then lets HandlePowerAndReset act. Buttons are set through the console
 * functions before the frames run, and frames in which the program should leave are wrapped in
 * ExitOf.
 */
#include "platform/gx/state.h"
#include "platform/input/controllers.h"
#include "platform/os/buttons.h"
#include "shell/home/home_menu.h"
#include "shell/input/interface.h"
#include "shell/shell.h"
#include "support/shell/shell_test.h"

namespace {

using console::ExitReason;

class HomeTest : public ShellTest {
protected:
    void RunFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            if (WIIHome::active) {
                Wii::HomeMenu.Update();
            } else {
                // Controllers are read first, then the devices take their values, and the HOME
                // check comes last, so the frame in which HOME opens the menu still reaches the
                // game.
                nInterface::Update();
                game.Update();
                pad.Update();
                second.Update();
                Wii::HomeMenu.CheckForHomeButton();
            }
            VIWaitForRetrace();
            WIIHome::HandlePowerAndReset();
        }
    }

    void Press(WPADButton button, int port = 0)
    {
        for (const bool down : {true, false}) {
            console::SetButton(port, console::InputSource::Keyboard, button, down);
            RunFrames(3);
        }
    }

    void Open()
    {
        Wii::HomeMenu.Init(false, VI_NTSC);
        RunFrames(1);
    }

    // Gives nullopt when 30 frames pass without leaving. The press lies outside ExitOf, so the
    // exit must come from a frame.
    std::optional<ExitReason> ExitAfter(void (*press)())
    {
        press();
        return ExitOf([&] { RunFrames(30); });
    }

    static bool IsHeld(nInterfaceInstance& device, nInterfaceDevice::Function function)
    {
        // With false the values stay queued, so a function can be asked about again; an empty
        // queue counts as not held.
        int value = 0;
        return device.PoolFunctionValue(function, &value, false) && value != 0;
    }

    /// Remote 0 and pad 0, and remote 1, as the game sees them.
    nInterfaceInstance game{{.name = "WPad0", .remote = true}};
    nInterfaceInstance pad{{.name = "Pad0"}};
    nInterfaceInstance second{{.name = "WPad1", .channel = 1, .remote = true}};
};

TEST_F(HomeTest, HomeOpensTheMenuOnlyWhenWarmedUpAndEnabled)
{
    // Too early, as HOME is ignored during its warm-up. The 36 frames up to the next press end
    // that, so there only HomeDisabled keeps the menu shut.
    Press(WPAD_BUTTON_HOME);
    RunFrames(30);
    WIIHome::enableFlags = WIIHome::HomeDisabled;
    Press(WPAD_BUTTON_HOME);
    EXPECT_FALSE(WIIHome::active);

    // This flag does not stop HOME, and opening the menu clears it.
    WIIHome::enableFlags = WIIHome::PowerDisabled;
    Press(WPAD_BUTTON_HOME);
    EXPECT_TRUE(WIIHome::active);
    EXPECT_EQ(WIIHome::enableFlags, 0u);

    // A remote that arrives while the menu is open can close it.
    Press(WPAD_BUTTON_1, 3);
    Press(WPAD_BUTTON_HOME, 3);
    RunFrames(10);
    EXPECT_FALSE(WIIHome::active);
}

TEST_F(HomeTest, HomeAndResumeCloseAtOnceAndWhatIsHeldThenReachesTheGameOnlyWhenPressedAgain)
{
    // On a game controller, which is both remote 0 and pad 0, and at once on remote 1.
    console::PlugGameController(0, [](bool) {});
    const auto hold = [](std::initializer_list<WPADButton> buttons, bool down) {
        for (const WPADButton button : buttons) {
            console::SetButton(0, console::InputSource::GameController, button, down);
            console::SetButton(1, console::InputSource::EventsFile, button, down);
        }
    };
    const auto seen = [&](nInterfaceDevice::Function function) {
        return IsHeld(game, function) || IsHeld(pad, function) || IsHeld(second, function);
    };
    const auto seen_everywhere = [&](nInterfaceDevice::Function function) {
        return IsHeld(game, function) && IsHeld(pad, function) && IsHeld(second, function);
    };
    RunFrames(40); // Past the HOME warm-up.
    for (const WPADButton closing : {WPAD_BUTTON_HOME, WPAD_BUTTON_A}) {
        hold({WPAD_BUTTON_RIGHT}, true);
        RunFrames(1);
        ASSERT_TRUE(seen_everywhere(nInterfaceDevice::DeviceRight));
        Press(WPAD_BUTTON_HOME);
        ASSERT_TRUE(WIIHome::active);

        hold({closing}, true);
        RunFrames(3);
        EXPECT_FALSE(WIIHome::active);
        // RIGHT has been down since before the menu opened and the closing button is still down,
        // yet the devices must report neither.
        EXPECT_FALSE(seen(nInterfaceDevice::DeviceRight) || seen(nInterfaceDevice::DeviceButton0));
        hold({closing}, false);
        RunFrames(1);
        EXPECT_FALSE(seen(nInterfaceDevice::DeviceRight));

        // Let go and pressed again.
        for (const bool down : {false, true}) {
            hold({WPAD_BUTTON_RIGHT, closing}, down);
            RunFrames(1);
        }
        // In the round with HOME this press opens the menu again, but the devices were updated
        // earlier in that frame and still see RIGHT.
        EXPECT_TRUE(seen_everywhere(nInterfaceDevice::DeviceRight));
        EXPECT_TRUE(closing == WPAD_BUTTON_HOME ? WIIHome::active : seen_everywhere(nInterfaceDevice::DeviceButton0));
        hold({WPAD_BUTTON_RIGHT, closing}, false);
        RunFrames(1);
        // Closes the menu that the HOME round has reopened; in the other round the press just goes
        // to the game.
        Press(WPAD_BUTTON_B);
        ASSERT_FALSE(WIIHome::active);
    }
}

TEST_F(HomeTest, ClosingGivesBackWhatTheFirstOpeningTook)
{
    bool rumbling = false;
    console::PlugGameController(0, [&](bool on) { rumbling = on; });
    WPADControlMotor(0, true);
    engine.EnableLoadCallback(true);
    // Init switches the load callback off, which calls Init again from inside itself. Even with
    // the two Open calls below, the mixer must be held and resumed once.
    engine.load_callback_change_hook = [](bool on) {
        if (!on)
            Wii::HomeMenu.Init(false, VI_NTSC);
    };
    KPADSetPosParam(0, 0.25f, 0.5f);
    renderer.ApplyView();
    nEngine::UpdateClock();
    const gx::State before = gx::state;
    const int clock = nEngine::GetClock();

    Open();
    Open();
    Wii::HomeMenu.Draw();
    EXPECT_FALSE(rumbling || engine.LoadCallbackIsEnabled());
    RunFrames(60);
    Press(WPAD_BUTTON_B);

    EXPECT_THAT(mixer.calls, testing::ElementsAre("HoldMixer", "Update", "ResumeMixer"));
    EXPECT_TRUE(engine.LoadCallbackIsEnabled());
    // More than 60 frames went by in the menu, of which the game's clock may show at most 1.
    EXPECT_LE(nEngine::GetClock() - clock, 1);
    EXPECT_EQ(gx::state.draw.constants.projection, before.draw.constants.projection);
    EXPECT_EQ(gx::state.draw.constants.matrix_slot, 0);
    EXPECT_EQ(gx::state.draw.raster.cull, before.draw.raster.cull);
    Vec2 smoothing;
    KPADGetPosParam(0, &smoothing.x, &smoothing.y);
    EXPECT_EQ(smoothing, (Vec2{0.25f, 0.5f}));
}

TEST_F(HomeTest, QuitReturnsToTheConsolesMenu)
{
    Open();
    Press(WPAD_BUTTON_UP);
    EXPECT_EQ(ExitOf([&] { Press(WPAD_BUTTON_A); }), ExitReason::Menu);
}

TEST_F(HomeTest, ResetGoesThroughAnOpenMenu)
{
    Open();
    console::PressReset();
    // Outside ExitOf, so the program must not leave within these two frames.
    RunFrames(2);
    EXPECT_EQ(ExitOf([&] { RunFrames(30); }), ExitReason::Restart);
}

TEST_F(HomeTest, DisabledButtonsAreDroppedAndPostponedOnesWait)
{
    for (const auto& [press, reason] :
         {std::pair{&console::PressReset, ExitReason::Restart}, {console::PressPower, ExitReason::Shutdown}}) {
        // Returns whether the buttons were enabled before. A press now is dropped, so enabling
        // them again sets nothing off.
        EXPECT_TRUE(Wii::EnableResetAndPowerButtons(false, false));
        EXPECT_EQ(ExitAfter(press), std::nullopt);
        EXPECT_FALSE(Wii::EnableResetAndPowerButtons(true, false));
        EXPECT_EQ(ExitAfter([] {}), std::nullopt);

        // The second argument postpones presses instead of dropping them. The call after it, made
        // while already disabled, does not take that back, so the press waits until the buttons
        // are enabled.
        Wii::EnableResetAndPowerButtons(false, true);
        Wii::EnableResetAndPowerButtons(false, false);
        EXPECT_EQ(ExitAfter(press), std::nullopt);
        EXPECT_EQ(ExitAfter([] { Wii::EnableResetAndPowerButtons(true, false); }), reason);
    }
    // The loop leaves twice, but the mixer is closed once.
    EXPECT_THAT(mixer.calls, testing::ElementsAre("HoldMixer", "Update", "CloseAudio"));
}

TEST_F(HomeTest, LeavingSurvivesNoMixerAndALoaderThatResets)
{
    Wii::Mixer = nullptr;
    // Power is pressed, but this hook resets when leaving switches the load callback, and the
    // reset wins.
    engine.load_callback_change_hook = [](bool) { WIIHome::PerformReset(); };
    EXPECT_EQ(ExitAfter(console::PressPower), ExitReason::Restart);
}

TEST_F(HomeTest, LoadingFeedsTheMixerEveryFiftyMilliseconds)
{
    // Up to just before the tick count wraps.
    OSSleepTicks((OSTime{1} << 32) - OSGetTime() - OSMillisecondsToTicks(20));
    // The tick count has 32 bits and wraps after two of the steps below. The time since the last
    // update must be an unsigned difference, which stays right across the wrap; 25 steps of 10 ms
    // then make five updates.
    Wii::LastAudioUpdateTime = OSGetTick();
    for (int step = 0; step < 25; ++step) {
        OSSleepTicks(OSMillisecondsToTicks(10));
        Wii::LoadingAudioUpdate();
    }
    EXPECT_EQ(mixer.calls.size(), 5u);
}

} // namespace
