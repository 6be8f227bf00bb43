// The ports, and the three libraries that look at them.

#include "platform/input/controllers.h"

#include "platform/console.h"
#include "platform/input/pad.h"
#include "platform/os/time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

using console::InputSource;

namespace {

/// One hand on a remote for each `InputSource`.
constexpr size_t source_count = static_cast<size_t>(InputSource::EventsFile) + 1;
constexpr Vec at_rest{0, -1, 0};
/// What a pad's trigger reads when it is pulled all the way.
constexpr int trigger_range = 255;

/// Just under a frame, so that every read of one frame sees a tap and the next frame need not.
constexpr OSTime tap_length = OSMillisecondsToTicks(16);

constexpr std::pair<WPADButton, PADButton> pad_buttons[] = {
    {WPAD_BUTTON_LEFT, PAD_BUTTON_LEFT},  {WPAD_BUTTON_RIGHT, PAD_BUTTON_RIGHT}, {WPAD_BUTTON_DOWN, PAD_BUTTON_DOWN},
    {WPAD_BUTTON_UP, PAD_BUTTON_UP},      {WPAD_BUTTON_A, PAD_BUTTON_A},         {WPAD_BUTTON_B, PAD_BUTTON_B},
    {WPAD_BUTTON_PLUS, PAD_BUTTON_START},
};

/// Buttons whose presses wait until somebody has looked at them.
class Buttons {
public:
    // A release leaves `unseen` alone, so a press and release that both fall between two reads
    // still show up in the next one.
    void Set(uint32_t button, bool down)
    {
        held = down ? held | button : held & ~button;
        if (down)
            unseen |= button;
    }

    // With a tap made before a read at 100 ms, that read moves it to `tapped` until 116 ms: a read
    // at 110 ms still sees it, one at 117 ms does not.
    uint32_t Read()
    {
        const OSTime now = console::PeekTime();
        // Old taps go before new ones join them, since the later deadline set below would
        // otherwise prolong them.
        if (now >= tapped_until)
            tapped = 0;
        if (unseen != 0) {
            tapped |= std::exchange(unseen, 0);
            tapped_until = now + tap_length;
        }
        return held | tapped;
    }

private:
    uint32_t held = 0;
    uint32_t unseen = 0;
    uint32_t tapped = 0;
    OSTime tapped_until = 0;
};

// What one source does to a port. Kept apart so that letting go of a button on one source leaves
// it held on another.
struct Hand {
    Buttons buttons;
    Vec2 stick;
};

/// What the game has set on a remote.
struct RemoteSettings {
    KPADConnectCallback on_connect = nullptr;
    WPADExtensionCallback on_extension = nullptr;
    bool camera_on = true;
    float play_radius = 0;
    float sensitivity = 1;
};

struct Port {
    std::array<Hand, source_count> hands;
    Vec2 pointer;
    bool points_at_tv = false;
    Vec acceleration = at_rest;
    float left_trigger = 0;
    float right_trigger = 0;

    bool remote_connected = false;
    bool connection_reported = false;
    RemoteSettings settings;

    std::function<void(bool)> motor; ///< Set while a game controller is plugged in.
    bool remote_rumbles = false;
    bool pad_rumbles = false;

    Hand& GetHand(InputSource source) { return hands[static_cast<size_t>(source)]; }

    // `request` must be one of the two rumble flags. The motor runs while either is set, and is
    // told only of a change: with `remote_rumbles` set, setting `pad_rumbles` too makes no call.
    void SetRumble(bool& request, bool on)
    {
        const bool was_on = remote_rumbles || pad_rumbles;
        request = on;
        if (motor && was_on != (remote_rumbles || pad_rumbles))
            motor(!was_on);
    }
};

std::array<Port, WPAD_MAX_CONTROLLERS> ports;

/// Null for a number that is no port.
Port* FindPort(int number)
{
    if (number < 0 || number >= WPAD_MAX_CONTROLLERS)
        return nullptr;
    console::AtPowerOff([] { ports = {}; });
    return &ports[number];
}

/// The port of a remote that is being handled, and so is connected.
Port* WakeRemote(int number)
{
    Port* port = FindPort(number);
    if (port)
        port->remote_connected = true;
    return port;
}

// Remote 0 counts as connected whatever `remote_connected` says, so WPADDisconnect does not make
// it vanish.
bool HasRemote(int number)
{
    const Port* port = FindPort(number);
    return port && (number == 0 || port->remote_connected);
}

float ClampAxis(float value)
{
    return std::clamp(value, -1.0f, 1.0f);
}

KPADStatus ReadRemote(Port& port)
{
    KPADStatus status{.acc = port.acceleration, .pos = port.pointer, .dpd_valid = port.points_at_tv};
    status.dev_type = WPAD_DEV_FREESTYLE;
    for (Hand& hand : port.hands) {
        status.hold |= hand.buttons.Read();
        // Clamped after each hand, so the order of the sources counts: 1, 1 and -1 give 1, then 1,
        // then 0, where one clamp at the end would give 1.
        status.stick = {ClampAxis(status.stick.x + hand.stick.x), ClampAxis(status.stick.y + hand.stick.y)};
    }
    return status;
}

// The clamps here and in SetTriggers keep the products within PAD_STICK_RANGE and `trigger_range`
// for the narrow casts. A trigger at 0.5 gives 127.5, which lround makes 128.
PADStatus ReadPad(Port& port)
{
    Hand& hand = port.GetHand(InputSource::GameController);
    PADStatus status{
        .stickX = static_cast<int8_t>(std::lround(ClampAxis(hand.stick.x) * PAD_STICK_RANGE)),
        .stickY = static_cast<int8_t>(std::lround(ClampAxis(hand.stick.y) * PAD_STICK_RANGE)),
        .triggerLeft = static_cast<uint8_t>(std::lround(port.left_trigger * trigger_range)),
        .triggerRight = static_cast<uint8_t>(std::lround(port.right_trigger * trigger_range)),
        .err = PAD_ERR_NONE,
    };
    // ReadRemote reads the same Buttons. A tap that either takes stays in `tapped`, so the other
    // still sees it for `tap_length`.
    const uint32_t held = hand.buttons.Read();
    for (const auto& [remote_button, pad_button] : pad_buttons)
        if (held & remote_button)
            status.button |= pad_button;
    return status;
}

void ReportConnection(int channel, Port& port, bool connected)
{
    // Noted before the callbacks run, so that one that calls KPADRead itself is not told of the
    // same change again.
    if (std::exchange(port.connection_reported, connected) == connected)
        return;
    if (port.settings.on_connect)
        port.settings.on_connect(channel, connected ? WPAD_ERR_NONE : WPAD_ERR_NO_CONTROLLER);
    if (connected && port.settings.on_extension)
        port.settings.on_extension(channel, WPAD_DEV_FREESTYLE);
}

/// Settings for a channel that does not exist go nowhere.
RemoteSettings& SettingsOf(int channel)
{
    static RemoteSettings discarded;
    Port* port = FindPort(channel);
    // The assignment belongs to the last branch alone, so a bad channel gets defaults each time,
    // whatever was written to them before.
    return port ? port->settings : discarded = {};
}

} // namespace

namespace console {

void SetButton(int port, InputSource source, WPADButton button, bool down)
{
    // A press wakes the remote but a release does not, so letting go of a button after
    // WPADDisconnect does not bring it back.
    if (Port* found = down ? WakeRemote(port) : FindPort(port))
        found->GetHand(source).buttons.Set(button, down);
}

void SetStick(int port, InputSource source, Vec2 position)
{
    // A real stick never quite rests, and would wake a remote that the game has just disconnected.
    if (Port* found = source == InputSource::GameController ? FindPort(port) : WakeRemote(port))
        found->GetHand(source).stick = position;
}

void SetPointer(int port, Vec2 position)
{
    if (Port* found = WakeRemote(port)) {
        found->pointer = {ClampAxis(position.x), ClampAxis(position.y)};
        // Clamping changes only a position outside the picture: {1.2, 0} is stored as {1, 0},
        // which differs, so the remote points past the TV.
        found->points_at_tv = found->pointer == position;
    }
}

void SetAcceleration(int port, Vec acceleration)
{
    if (Port* found = FindPort(port))
        found->acceleration = acceleration;
}

void SetTriggers(int port, float left, float right)
{
    if (Port* found = FindPort(port)) {
        found->left_trigger = std::clamp(left, 0.0f, 1.0f);
        found->right_trigger = std::clamp(right, 0.0f, 1.0f);
    }
}

void PlugGameController(int port, std::function<void(bool)> motor)
{
    if (Port* found = WakeRemote(port)) {
        found->motor = std::move(motor);
        // The new motor starts at rest. A request left set would make SetRumble see no change and
        // not start it.
        found->remote_rumbles = found->pad_rumbles = false;
    }
}

void UnplugGameController(int port)
{
    if (Port* found = FindPort(port)) {
        found->motor = nullptr;
        found->remote_connected = false;
        found->GetHand(InputSource::GameController) = {};
        found->acceleration = at_rest;
        found->left_trigger = found->right_trigger = 0;
    }
}

} // namespace console

void PADRead(std::span<PADStatus, PAD_MAX_CONTROLLERS> pads)
{
    // The index goes straight to `ports`, without FindPort, so PAD_MAX_CONTROLLERS must not exceed
    // WPAD_MAX_CONTROLLERS.
    for (size_t i = 0; i < pads.size(); ++i)
        pads[i] = ports[i].motor ? ReadPad(ports[i]) : PADStatus{};
}

void PADControlMotor(int port, bool on)
{
    if (Port* found = FindPort(port))
        found->SetRumble(found->pad_rumbles, on);
}

SIType SIProbe(int port)
{
    const Port* found = FindPort(port);
    return found && found->motor ? SI_GC_CONTROLLER : SI_ERROR_NO_RESPONSE;
}

WPADResult WPADProbe(int channel, WPADDeviceType* type)
{
    const bool connected = HasRemote(channel);
    if (type)
        *type = connected ? WPAD_DEV_FREESTYLE : WPAD_DEV_NOT_FOUND;
    return connected ? WPAD_ERR_NONE : WPAD_ERR_NO_CONTROLLER;
}

void WPADControlMotor(int channel, bool on)
{
    if (Port* port = FindPort(channel))
        port->SetRumble(port->remote_rumbles, on && HasRemote(channel));
}

void WPADDisconnect(int channel)
{
    // Ends the remote's own request only, so the motor runs on while `pad_rumbles` is set. For a
    // remote other than 0, the game's callback hears of the disconnection at the next KPADRead.
    WPADControlMotor(channel, false);
    if (Port* port = FindPort(channel))
        port->remote_connected = false;
}

bool WPADIsDpdEnabled(int channel)
{
    return HasRemote(channel) && SettingsOf(channel).camera_on;
}

void WPADSetExtensionCallback(int channel, WPADExtensionCallback callback)
{
    SettingsOf(channel).on_extension = callback;
}

void KPADInit()
{
    // Only the settings go. Connections stay, and one already reported is not reported again to a
    // callback set after this.
    for (Port& port : ports)
        port.settings = {};
}

int KPADRead(int channel, KPADStatus* status)
{
    Port* port = FindPort(channel);
    const bool connected = HasRemote(channel);
    *status = connected ? ReadRemote(*port) : KPADStatus{};
    // `*status` is complete before the callbacks run. Connections are reported only here, so a
    // game that never reads hears of none.
    if (port)
        ReportConnection(channel, *port, connected);
    return connected ? 1 : 0;
}

void KPADSetConnectCallback(int channel, KPADConnectCallback callback)
{
    SettingsOf(channel).on_connect = callback;
}

void KPADEnableDPD(int channel)
{
    SettingsOf(channel).camera_on = true;
}

void KPADDisableDPD(int channel)
{
    SettingsOf(channel).camera_on = false;
}

void KPADSetPosParam(int channel, float play_radius, float sensitivity)
{
    SettingsOf(channel).play_radius = play_radius;
    SettingsOf(channel).sensitivity = sensitivity;
}

// For a channel that does not exist, these are the defaults, 0 and 1, whatever KPADSetPosParam was
// given.
void KPADGetPosParam(int channel, float* play_radius, float* sensitivity)
{
    *play_radius = SettingsOf(channel).play_radius;
    *sensitivity = SettingsOf(channel).sensitivity;
}
