/*
 * Feeds raw controller states to a remote and a pad, both on channel 1, and checks the values that
 * come out per function. Most tests write remote_status or pad_status, call Update on the device,
 * which queues values, and take them out through Drain. The unplugging test instead plugs in a
 * controller and lets nInterface::Update read it.
 */
#include "platform/input/controllers.h"
#include "shell/input/interface.h"
#include "support/foundation/log_capture.h"
#include "support/platform/console_test.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>

namespace {

using Device = nInterfaceDevice;
using testing::ElementsAre;

class DeviceTest : public ConsoleTest {
protected:
    DeviceTest() { nInterface::Update(); }

    /// Takes all values of a function, newest first.
    static std::vector<int> Drain(Device& device, int function)
    {
        std::vector<int> values;
        // The last argument takes the value out, so the loop ends once the queue is empty.
        for (int value = 0; device.PoolFunctionValue(static_cast<Device::Function>(function), &value, true);)
            values.push_back(value);
        return values;
    }

    /// The functions that read 1 after an update.
    static std::vector<int> Pressed(Device& device)
    {
        device.Update();
        std::vector<int> pressed;
        // Draining also empties the queues for the next call. A function counts when its queue
        // holds a single 1, so released buttons drop out.
        for (int function = 0; function < Device::FunctionCount; ++function)
            if (Drain(device, function) == std::vector{1})
                pressed.push_back(function);
        return pressed;
    }

    // Declared before the two devices, which are built from its entries; at() throws if the list
    // is too short.
    const std::vector<nInterfaceDesc> list = nInterface::GetSystemDeviceType(Device::DeviceTypeGame);
    nInterfaceInstance remote{list.at(1)};
    nInterfaceInstance pad{list.at(5)};
    KPADStatus& remote_status = nInterface::kpads[1];
    PADStatus& pad_status = nInterface::pads[1];
};

TEST_F(DeviceTest, EachButtonHasItsFunction)
{
    using Table = std::initializer_list<std::pair<std::uint16_t, int>>;
    for (const auto& [mask, function] : Table{{0x0800, 5},
                                              {0x0400, 6},
                                              {0x1000, 7},
                                              {0x0010, 8},
                                              {0x0200, 10},
                                              {0x0100, 11},
                                              {0x2000, 12},
                                              {0x4000, 13},
                                              {1, 22},
                                              {2, 23},
                                              {8, 24},
                                              {4, 25}}) {
        // The whole state is replaced, so dev_type falls back to its default; without an extension
        // the full classic_hold must have no effect.
        remote_status = {.hold = mask, .classic_hold = 0xFFFF};
        EXPECT_THAT(Pressed(remote), ElementsAre(function));
    }
    EXPECT_EQ(remote.name, "WPad1");

    for (const auto& [mask, function] :
         Table{{0x10, 14}, {0x40, 15}, {0x08, 16}, {0x20, 17}, {0x2000, 18}, {0x200, 19}, {0x400, 20}}) {
        remote_status = {.dev_type = WPAD_DEV_MPLS_CLASSIC, .classic_hold = mask};
        EXPECT_THAT(Pressed(remote), ElementsAre(function));
    }
    EXPECT_EQ(remote.name, "WPad1+Classic");

    for (const auto& [mask, function] :
         Table{{0x0100, 5}, {0x0200, 6}, {0x1000, 8}, {1, 22}, {2, 23}, {8, 24}, {4, 25}}) {
        pad_status.button = mask;
        EXPECT_THAT(Pressed(pad), ElementsAre(function));
    }
    EXPECT_EQ(pad.name, "Pad1");
}

TEST_F(DeviceTest, AxesAreScaledAndNotClamped)
{
    remote_status = {.acc = {-3, 1e30f, NAN}, .pos = {1, -1}, .dev_type = WPAD_DEV_FREESTYLE, .stick = {0, 0.5f}};
    pad_status = {.stickX = 100, .stickY = -1, .triggerLeft = 255, .triggerRight = 1};
    remote.Update();
    pad.Update();

    using Table = std::initializer_list<std::pair<int, int>>;
    // A position p becomes p * 32767, cut to an integer, plus 32767: 0.5 gives 16383 + 32767 =
    // 49150, and -3 gives -65534. A value too large for an int ends at INT_MAX, and NaN gives 0.
    for (const auto& [function, value] :
         Table{{0, 65534}, {1, 0}, {3, 32767}, {4, 49150}, {26, -65534}, {27, INT_MAX}, {28, 0}})
        EXPECT_THAT(Drain(remote, function), ElementsAre(value)) << function;
    // A pad's stick is full at 100, so -1 gives -327 + 32767 = 32440. Triggers are multiplied by
    // 257, which takes 255 to 65535.
    for (const auto& [function, value] : Table{{0, 65534}, {1, 32440}, {26, 65535}, {27, 257}})
        EXPECT_THAT(Drain(pad, function), ElementsAre(value)) << function;
}

TEST_F(DeviceTest, TheLastEightValuesComeNewestFirst)
{
    // Nine updates record 257 to 2313 in steps of 257, and the ninth pushes out the first.
    for (pad_status.triggerLeft = 1; pad_status.triggerLeft <= 9; ++pad_status.triggerLeft)
        pad.Update();
    EXPECT_TRUE(pad.SeekFunctionValue(Device::DeviceAxisRX, 2 * 257));
    EXPECT_FALSE(pad.SeekFunctionValue(Device::DeviceAxisRX, 257));
    // A null pointer is accepted, and false takes nothing out, so the drain below still finds
    // eight values.
    EXPECT_TRUE(pad.PoolFunctionValue(Device::DeviceAxisRX, nullptr, false));
    EXPECT_THAT(Drain(pad, 26), ElementsAre(2313, 2056, 1799, 1542, 1285, 1028, 771, 514));

    for (const int function : {-1, 29, INT_MAX}) {
        EXPECT_THAT(Drain(pad, function), ElementsAre());
        EXPECT_FALSE(pad.SeekFunctionValue(static_cast<Device::Function>(function), 0));
    }
}

TEST_F(DeviceTest, TheBounceFilterRecordsAHeldButtonOnce)
{
    const LogCapture log;
    remote.SetBounceFilter(Device::DeviceButton0, true);
    remote.SetBounceFilter(Device::DeviceLeft, true);
    // With the filter, the second and third update record nothing because the button was already
    // down, but both updates with it released record a 0. DeviceLeft cannot be filtered and keeps
    // six values.
    for (const bool down : {true, true, true, false, false, true}) {
        remote_status.hold = down ? WPAD_BUTTON_A | WPAD_BUTTON_LEFT : 0;
        remote.Update();
    }
    EXPECT_THAT(Drain(remote, Device::DeviceButton0), ElementsAre(1, 0, 0, 1));
    EXPECT_THAT(Drain(remote, Device::DeviceLeft), ElementsAre(1, 0, 0, 1, 1, 1));
    EXPECT_TRUE(log.Contains("does not support filtering function '22'"));
}

TEST_F(DeviceTest, UnpluggingDropsTheValuesAndStartsHomesWarmUpAgain)
{
    for (int round = 0; round < 2; ++round) {
        console::PlugGameController(1, [](bool) {});
        console::SetButton(1, console::InputSource::GameController, WPAD_BUTTON_HOME, true);
        nInterface::Update();
        EXPECT_TRUE(remote.IsAvailable() && pad.IsAvailable());
        // HOME records nothing for the first 30 updates, so 32 leave two values. If the count went
        // on after unplugging, the second round would leave eight.
        for (int update = 0; update < 32; ++update)
            remote.Update();
        EXPECT_THAT(Drain(remote, Device::DeviceButton4), ElementsAre(1, 1));

        console::UnplugGameController(1);
        EXPECT_FALSE(remote.IsAvailable() || pad.IsAvailable());
        EXPECT_THAT(Drain(remote, Device::DeviceAxisX), ElementsAre());
    }
}

} // namespace
