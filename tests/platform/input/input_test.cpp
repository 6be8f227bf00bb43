/*
 * Feeds key events, a virtual SDL game controller and timed text events into the console's input,
 * and checks what a game then reads from its remotes, pads, reset callback and disc drive. The
 * fixture's helpers send a key, pump SDL's queue, sleep, and read one remote or pad. What a read
 * gives depends on the time passed and on earlier reads, so the order of sleeps and reads in a
 * test matters. The parser of the events is also tested alone, for its messages.
 */
#include "platform/dvd/dvd.h"
#include "platform/input/controllers.h"
#include "platform/input/events_file.h"
#include "platform/input/host_input.h"
#include "platform/input/pad.h"
#include "platform/os/buttons.h"
#include "support/platform/console_test.h"

#include <SDL.h>
#include <gmock/gmock.h>

namespace {

using console::InputSource;

class InputTest : public ConsoleTest {
protected:
    static KPADStatus Remote(int channel)
    {
        KPADStatus status;
        KPADRead(channel, &status);
        return status;
    }

    static PADStatus Pad(int port)
    {
        PADStatus pads[PAD_MAX_CONTROLLERS];
        PADRead(pads);
        return pads[port];
    }

    static void Sleep(int ms) { OSSleepTicks(OSMillisecondsToTicks(ms)); }

    static void Key(SDL_Scancode key, bool down)
    {
        // The event goes straight to the handler and not through SDL's queue, so it needs no
        // PumpHost.
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = key;
        console::HandleHostEvent(event);
    }

    static void PumpHost()
    {
        for (SDL_Event event; SDL_PollEvent(&event);)
            console::HandleHostEvent(event);
    }
};

TEST_F(InputTest, ATapWaitsToBeSeenAndThenLastsOneFrame)
{
    Key(SDL_SCANCODE_RETURN, true);
    Key(SDL_SCANCODE_RETURN, false);
    // The key is up again, but nothing has read the remote yet, so the tap must still be there
    // after 100 ms.
    Sleep(100);
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(Remote(0).hold, 0x0800u);
    // The frame is counted from the first read; 17 ms is just over a sixtieth of a second.
    Sleep(17);
    EXPECT_EQ(Remote(0).hold, 0u);
}

TEST_F(InputTest, KeysWorkTheStickAndReset)
{
    // A lambda without captures can reach this counter because it is static. It keeps its value if
    // the test is repeated in one process, hence the reset to 0.
    static int resets;
    resets = 0;
    OSSetResetCallback([] { ++resets; });
    console::ConnectHostInput();

    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_A, true);
    EXPECT_EQ(Remote(0).stick, (Vec2{-1, 1}));
    // A is still held, so left and right cancel out to 0 while W keeps the stick up.
    Key(SDL_SCANCODE_D, true);
    Key(SDL_SCANCODE_F5, true);
    Key(SDL_SCANCODE_F5, false);
    Sleep(1);
    EXPECT_EQ(Remote(0).stick, (Vec2{0, 1}));
    EXPECT_EQ(resets, 1);
    // The keyboard acts as a remote but does not make a pad appear.
    EXPECT_EQ(Pad(0).err, PAD_ERR_NO_CONTROLLER);
}

TEST_F(InputTest, DisconnectingLastsUntilAPressAndSparesTheKeyboard)
{
    static std::vector<int> reasons;
    reasons.clear();
    KPADSetConnectCallback(2, [](int, WPADResult reason) { reasons.push_back(reason); });
    EXPECT_EQ(Remote(2).dev_type, WPAD_DEV_NOT_FOUND);

    console::SetButton(2, InputSource::EventsFile, WPAD_BUTTON_B, true);
    EXPECT_EQ(Remote(2).hold, 0x0400u);
    // Channels -1 and 4 do not exist and must be ignored, and channel 0 belongs to the keyboard
    // and stays connected.
    for (const int channel : {-1, 0, 2, 4})
        WPADDisconnect(channel);
    // B was never released, yet a disconnected remote shows nothing held; it takes the new press
    // of A to bring it back.
    EXPECT_EQ(Remote(2).hold, 0u);
    EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NONE);

    console::SetButton(2, InputSource::EventsFile, WPAD_BUTTON_A, true);
    Remote(2);
    // Connected by B, disconnected by the loop, connected again by A.
    EXPECT_THAT(reasons, testing::ElementsAre(0, -1, 0));
}

TEST_F(InputTest, AGameControllerIsARemoteAndAPadUntilItIsUnplugged)
{
    // Without this hint SDL drops joystick input while no window of the program has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    console::ConnectHostInput();
    if (SDL_NumJoysticks() != 0)
        GTEST_SKIP() << "A real controller has the first port.";

    std::vector<bool> rumble;
    SDL_VirtualJoystickDesc description = {};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.userdata = &rumble;
    description.Rumble = [](void* log, Uint16 low, Uint16) {
        static_cast<std::vector<bool>*>(log)->push_back(low != 0);
        return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&description);
    PumpHost();
    // SDL finds only opened joysticks by instance ID, so a result here shows that the console
    // opened the controller when PumpHost delivered its arrival.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_TRUE(joystick);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    // About 6 % of the axis's range, a drift that must read as 0. The minimum of SDL's vertical
    // axis is up, which the remote reports as 1.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 2000);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    Key(SDL_SCANCODE_SPACE, true);
    PumpHost();
    // The Space key gives 0x0800 and the controller 0x0010, joined in one remote. After the
    // unplugging below, only the key's bit is left.
    EXPECT_EQ(Remote(0).hold, 0x0810u);
    EXPECT_EQ(Remote(0).stick, (Vec2{0, 1}));
    EXPECT_EQ(Pad(0).button, 0x1000);
    EXPECT_EQ(Pad(0).stickY, 100);
    EXPECT_EQ(Pad(0).triggerRight, 255);
    EXPECT_TRUE(SIProbe(0) & 0x8B100000);

    // Remote and pad share one motor, which runs until both have turned it off. The first three
    // calls therefore reach SDL as a single true, and the fourth as false.
    WPADControlMotor(0, true);
    PADControlMotor(0, true);
    WPADControlMotor(0, false);
    EXPECT_EQ(rumble, std::vector{true});
    PADControlMotor(0, false);
    EXPECT_EQ(rumble, (std::vector{true, false}));

    SDL_JoystickDetachVirtual(index);
    PumpHost();
    Sleep(17);
    EXPECT_EQ(Remote(0).hold, 0x0800u);
    EXPECT_EQ(Pad(0).stickY, 0);
    EXPECT_FALSE(SIProbe(0) & 0x8B100000);
}

TEST_F(InputTest, EventsHappenByTimeAndThenByLine)
{
    // The event at 100 ms stands after one at 200 ms, so the events have to be ordered by time.
    // The two stick events at 200 ms keep the order of their lines, and the later one, -0.25 and
    // 1, wins.
    console::ParsedEvents parsed = console::ParseEvents("# a comment\n\n"
                                                        "200 stick 1 0.5 -1\r\n"
                                                        "  100\tpress 1 home  # early\n"
                                                        "200 stick 1 -0.25 1\n"
                                                        "200 point 0 1 -1\n"
                                                        "300 eject");
    ASSERT_EQ(parsed.error, "");
    console::PlayEvents(std::move(parsed.events));

    // The sleeps add up to 99, 101, 201 and 301 ms, so that each read falls just before or just
    // after an event.
    Sleep(99);
    EXPECT_EQ(Remote(1).hold, 0u);
    Sleep(2);
    EXPECT_EQ(Remote(1).hold, 0x8000u);
    Sleep(100);
    EXPECT_EQ(Remote(1).stick, (Vec2{-0.25f, 1}));
    EXPECT_EQ(Remote(0).pos, (Vec2{1, -1}));
    EXPECT_EQ(DVDGetDriveStatus(), DriveStatus::Ready);
    Sleep(100);
    EXPECT_EQ(DVDGetDriveStatus(), DriveStatus::NoDisc);
}

TEST(EventsFile, NamesTheFirstFault)
{
    using namespace std::string_view_literals;
    // The cases with a NUL byte need the sv suffix, as a plain literal would end at that byte.
    const std::pair<std::string_view, const char*> cases[] = {
        {"soon power", "expected a time in milliseconds, not 'soon'"},
        {"-1 power", "expected a time in milliseconds, not '-1'"},
        {"99999999999 power", "expected a time in milliseconds, not '99999999999'"},
        {"5", "expected an event"},
        {"5 dance", "expected an event, not 'dance'"},
        {"5 press 4 x", "expected a remote from 0 to 3, not '4'"},
        {"5 release 0 x", "expected a button, not 'x'"},
        {"5 stick 0 1.5 0", "expected a position from -1 to 1, not '1.5'"},
        {"5 point 0 0 nan", "expected a position from -1 to 1, not 'nan'"},
        {"5 screenshot # a.png", "expected a file name"},
        {"5 power now", "expected the end of the line, not 'now'"},
        {"5 screenshot notes.txt\0.png"sv, "a line cannot hold a NUL byte"},
        {"5 press 0 a\0b"sv, "a line cannot hold a NUL byte"},
        {"5 power # \0"sv, "a line cannot hold a NUL byte"},
        {"\0"sv, "a line cannot hold a NUL byte"},
    };
    for (const auto& [line, error] : cases) {
        // The tested line is the third, which shows that blank lines are counted. The line after
        // it is faulty too, but only the first fault may be named.
        const console::ParsedEvents parsed =
            console::ParseEvents(std::string("1 reset\n\n").append(line).append("\n2 what"));
        EXPECT_EQ(parsed.error, error);
        EXPECT_EQ(parsed.error_line, 3) << line;
    }
}

} // namespace
