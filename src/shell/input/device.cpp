/*
 * Turns the raw readings in nInterface::pads and kpads into a short history of values for each
 * function. Update goes to UpdatePad or UpdateRemote, which scale the axes, split the button words
 * through tables and pass the values to nInterfaceState::RecordValue. PoolFunctionValue,
 * SeekFunctionValue and TakePress read those histories back. nInterface::Update has to run before
 * the devices' Update, or they record the previous reading again. IsAvailable empties the
 * histories of a device that has gone.
 */
#include "shell/input/device.h"

#include "foundation/core/convert.h"
#include "foundation/system/log.h"
#include "shell/input/interface.h"

#include <algorithm>
#include <span>

namespace {

using Device = nInterfaceDevice;
using States = std::array<nInterfaceState, Device::FunctionCount>;

constexpr int axis_centre = 32767;
/// From a pad's trigger, 0 to 255, to 0 to 65535.
constexpr int trigger_scale = 257;
constexpr int home_warm_up_updates = 30;

struct ButtonFunction {
    Device::Function function;
    std::uint32_t mask;
};

// A pad's other buttons have no row here, so they record nothing.
constexpr ButtonFunction pad_buttons[] = {
    {Device::DeviceLeft, PAD_BUTTON_LEFT},     {Device::DeviceRight, PAD_BUTTON_RIGHT},
    {Device::DeviceUp, PAD_BUTTON_UP},         {Device::DeviceDown, PAD_BUTTON_DOWN},
    {Device::DeviceButton0, PAD_BUTTON_A},     {Device::DeviceButton1, PAD_BUTTON_B},
    {Device::DeviceButton3, PAD_BUTTON_START},
};

/// Without HOME.
constexpr ButtonFunction remote_buttons[] = {
    {Device::DeviceLeft, WPAD_BUTTON_LEFT},     {Device::DeviceRight, WPAD_BUTTON_RIGHT},
    {Device::DeviceUp, WPAD_BUTTON_UP},         {Device::DeviceDown, WPAD_BUTTON_DOWN},
    {Device::DeviceButton0, WPAD_BUTTON_A},     {Device::DeviceButton1, WPAD_BUTTON_B},
    {Device::DeviceButton2, WPAD_BUTTON_MINUS}, {Device::DeviceButton3, WPAD_BUTTON_PLUS},
    {Device::DeviceButton5, WPAD_BUTTON_1},     {Device::DeviceButton6, WPAD_BUTTON_2},
    {Device::DeviceButton7, WPAD_BUTTON_Z},     {Device::DeviceButton8, WPAD_BUTTON_C},
};

// These masks are tested against classic_hold and not against hold, so they need a table of their
// own.
constexpr ButtonFunction classic_buttons[] = {
    {Device::DeviceButton9, WPAD_CL_BUTTON_A},     {Device::DeviceButton10, WPAD_CL_BUTTON_B},
    {Device::DeviceButton11, WPAD_CL_BUTTON_X},    {Device::DeviceButton12, WPAD_CL_BUTTON_Y},
    {Device::DeviceButton13, WPAD_CL_TRIGGER_L},   {Device::DeviceButton14, WPAD_CL_TRIGGER_R},
    {Device::DeviceButton15, WPAD_CL_BUTTON_PLUS},
};

// Guards the index into `states`, since callers may pass any integer.
bool IsFunction(Device::Function function)
{
    return function >= 0 && function < Device::FunctionCount;
}

// The second constant is the same extension plugged in through a MotionPlus.
bool IsNunchuk(int extension)
{
    return extension == WPAD_DEV_FREESTYLE || extension == WPAD_DEV_MPLS_FREESTYLE;
}

bool IsClassic(int extension)
{
    return extension == WPAD_DEV_CLASSIC || extension == WPAD_DEV_MPLS_CLASSIC;
}

// Takes -1 to 0, 0 to 32767 and 1 to 65534. Larger input goes beyond that: an acceleration of 2
// gives 98301.
int AnalogValue(float value)
{
    return ToInteger(value * axis_centre + axis_centre);
}

// Multiplies before it divides, because the division is on integers: the other way round, every
// position short of PAD_STICK_RANGE would end at the centre. The full range gives 65534.
int PadStickValue(int position)
{
    return position * axis_centre / PAD_STICK_RANGE + axis_centre;
}

// Each row records at each update, 0 for a released button too. Without the bounce filter, a press
// is therefore pushed out of the history after eight further updates.
void RecordButtons(States& states, std::span<const ButtonFunction> buttons, std::uint32_t held)
{
    for (const ButtonFunction& button : buttons)
        states[button.function].RecordValue((held & button.mask) != 0);
}

} // namespace

nString GetDeviceName(bool remote, int channel)
{
    return nString::Format(remote ? "WPad%d" : "Pad%d", channel);
}

bool nInterfaceDevice::TakePress(Function function)
{
    int value = 0;
    // The value is removed before it is tested, so a newest value of 0 is used up as well. With a
    // 1 followed by a 0 in the history, the first call gives false and the second true.
    return PoolFunctionValue(function, &value, true) && value != 0;
}

bool nInterfaceState::RecordValue(int value)
{
    // Compares with last_was_set and not with the newest stored value, which may have been taken
    // out already; a button still held would then record again. With the filter on, 1, 1, 0, 1 is
    // stored as 1, 0, 1.
    if (bounce_filter && value != 0 && last_was_set)
        return false;
    last_was_set = value != 0;
    // The values form a ring: after index 7 comes 0. Once eight are stored, a ninth overwrites the
    // oldest and `count` stays at 8.
    head = (head + 1) % capacity;
    values[head] = value;
    count = std::min(count + 1, capacity);
    return true;
}

bool nInterfaceState::PoolValue(int* value, bool remove)
{
    // With nothing stored, `*value` is left as it was.
    if (count == 0)
        return false;
    if (value)
        *value = values[head];
    if (remove) {
        // Steps back by one. Adding the capacity first keeps the remainder from going negative:
        // from 0 the head moves to 7.
        head = (head + capacity - 1) % capacity;
        --count;
    }
    return true;
}

bool nInterfaceState::SeekValue(int value) const
{
    // Goes from the newest value to the oldest. With the head at 2, age 5 is index (2 + 8 - 5) % 8
    // = 5.
    for (int age = 0; age < count; ++age)
        if (values[(head + capacity - age) % capacity] == value)
            return true;
    return false;
}

nInterfaceInstance::nInterfaceInstance(const nInterfaceDesc& desc) : remote(desc.remote), channel(desc.channel)
{
    LOG_PLAIN << "Creating device '" << desc.name << "'.";
}

void nInterfaceInstance::SetBounceFilter(Function function, bool on)
{
    if (function >= DeviceButton0 && function <= DeviceButton15)
        states[function].bounce_filter = on;
    else
        LOG_WARNING << "nInstanceDevice does not support filtering function '" << function << "'.";
}

bool nInterfaceInstance::QueryFunctionSupport(Function function) const
{
    return function >= 0 && function <= DeviceButton15;
}

void nInterfaceInstance::Update()
{
    // Plugging an extension in or out changes dev_type, and the name follows in the same update.
    if (const int extension = nInterface::kpads[channel].dev_type; extension != last_extension)
        Rename(extension);
    if (remote)
        UpdateRemote();
    else
        UpdatePad();
}

bool nInterfaceInstance::PoolFunctionValue(Function function, int* value, bool remove)
{
    return IsFunction(function) && states[function].PoolValue(value, remove);
}

bool nInterfaceInstance::SeekFunctionValue(Function function, int value) const
{
    return IsFunction(function) && states[function].SeekValue(value);
}

bool nInterfaceInstance::IsAvailable()
{
    // The remote is asked directly. A wired pad needs a controller on the port and also a last
    // reading without error, so its answer depends on nInterface::Update having run.
    if (remote ? WPADProbe(channel, nullptr) == WPAD_ERR_NONE
               : (SIProbe(channel) & SI_ANY_GC_CONTROLLER) && nInterface::pads[channel].err == PAD_ERR_NONE)
        return true;

    // Old presses must not be taken once the device is back, and HOME has to warm up again.
    // DropValues only resets the count, so the bounce filter's setting and its memory of the last
    // value stay.
    home_warm_up = 0;
    for (nInterfaceState& state : states)
        state.DropValues();
    return false;
}

void nInterfaceInstance::SetEffect(float strength) const
{
    if (remote)
        WPADControlMotor(channel, strength != 0);
    else
        PADControlMotor(channel, strength != 0);
}

void nInterfaceInstance::Rename(int extension)
{
    last_extension = extension;
    // Built anew each time, so that suffixes do not pile up: "WPad0+Nunchuk" becomes
    // "WPad0+Classic" when the extension is swapped.
    name = GetDeviceName(remote, channel);
    if (remote && IsNunchuk(extension))
        name += "+Nunchuk";
    if (remote && IsClassic(extension))
        name += "+Classic";
}

void nInterfaceInstance::UpdatePad()
{
    const PADStatus& pad = nInterface::pads[channel];
    states[DeviceAxisX].RecordValue(PadStickValue(pad.stickX));
    states[DeviceAxisY].RecordValue(PadStickValue(pad.stickY));
    // Unlike the other axes, a trigger rests at 0 and not at the centre.
    states[DeviceAxisRX].RecordValue(pad.triggerLeft * trigger_scale);
    states[DeviceAxisRY].RecordValue(pad.triggerRight * trigger_scale);
    RecordButtons(states, pad_buttons, pad.button);
}

void nInterfaceInstance::UpdateRemote()
{
    const KPADStatus& status = nInterface::kpads[channel];
    // Without a stick nothing is recorded for U and V, so their last values stay in the history
    // after the extension is pulled out.
    if (IsNunchuk(status.dev_type) || IsClassic(status.dev_type)) {
        states[DeviceAxisU].RecordValue(AnalogValue(status.stick.x));
        states[DeviceAxisV].RecordValue(AnalogValue(status.stick.y));
    }
    if (IsClassic(status.dev_type))
        RecordButtons(states, classic_buttons, status.classic_hold);

    states[DeviceAxisX].RecordValue(AnalogValue(status.pos.x));
    states[DeviceAxisY].RecordValue(AnalogValue(status.pos.y));
    states[DeviceAxisRX].RecordValue(AnalogValue(status.acc.x));
    states[DeviceAxisRY].RecordValue(AnalogValue(status.acc.y));
    states[DeviceAxisRZ].RecordValue(AnalogValue(status.acc.z));
    RecordButtons(states, remote_buttons, status.hold);

    // The press that woke the remote must not open the HOME menu.
    if (home_warm_up < home_warm_up_updates)
        ++home_warm_up;
    else
        states[DeviceButton4].RecordValue((status.hold & WPAD_BUTTON_HOME) != 0);
}
