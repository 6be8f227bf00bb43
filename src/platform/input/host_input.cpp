/*
 * Turns SDL events into button, stick, trigger, pointer and acceleration calls on the console's
 * ports. ConnectHostInput starts SDL's controller support and hooks HandleHostEvent to the window,
 * which sorts events by type until DisconnectHostInput undoes this at power-off. Keyboard and
 * mouse act on port 0, while each opened game controller holds one slot of `controllers`, whose
 * index is its port. Controller events name a device by its instance ID, so they pass through
 * PortOf first.
 */
#include "platform/input/host_input.h"

#include "platform/console.h"
#include "platform/input/close_watch.h"
#include "platform/input/controllers.h"
#include "platform/os/buttons.h"
#include "platform/os/quit.h"
#include "platform/tv/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace console {
namespace {

// The codes of the three tables overlap: 1 is both the left mouse button and the controller's B. A
// code means something only together with its table, which is why Forward takes the table as an
// argument.
struct Binding {
    int host_code;
    WPADButton button;
};

/// Keys go by their place, so that they lie the same on every layout.
constexpr Binding key_bindings[] = {
    {SDL_SCANCODE_LEFT, WPAD_BUTTON_LEFT},
    {SDL_SCANCODE_RIGHT, WPAD_BUTTON_RIGHT},
    {SDL_SCANCODE_UP, WPAD_BUTTON_UP},
    {SDL_SCANCODE_DOWN, WPAD_BUTTON_DOWN},
    {SDL_SCANCODE_RETURN, WPAD_BUTTON_A},
    {SDL_SCANCODE_KP_ENTER, WPAD_BUTTON_A},
    {SDL_SCANCODE_SPACE, WPAD_BUTTON_A},
    {SDL_SCANCODE_BACKSPACE, WPAD_BUTTON_B},
    {SDL_SCANCODE_LSHIFT, WPAD_BUTTON_B},
    {SDL_SCANCODE_1, WPAD_BUTTON_1},
    {SDL_SCANCODE_2, WPAD_BUTTON_2},
    {SDL_SCANCODE_MINUS, WPAD_BUTTON_MINUS},
    {SDL_SCANCODE_KP_MINUS, WPAD_BUTTON_MINUS},
    {SDL_SCANCODE_EQUALS, WPAD_BUTTON_PLUS},
    {SDL_SCANCODE_KP_PLUS, WPAD_BUTTON_PLUS},
    {SDL_SCANCODE_C, WPAD_BUTTON_C},
    {SDL_SCANCODE_Z, WPAD_BUTTON_Z},
    {SDL_SCANCODE_ESCAPE, WPAD_BUTTON_HOME},
    {SDL_SCANCODE_HOME, WPAD_BUTTON_HOME},
};

constexpr Binding mouse_bindings[] = {{SDL_BUTTON_LEFT, WPAD_BUTTON_A}, {SDL_BUTTON_RIGHT, WPAD_BUTTON_B}};

/// Some desktops keep the guide button for themselves, hence a second HOME.
constexpr Binding controller_bindings[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, WPAD_BUTTON_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, WPAD_BUTTON_RIGHT},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, WPAD_BUTTON_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, WPAD_BUTTON_DOWN},
    {SDL_CONTROLLER_BUTTON_A, WPAD_BUTTON_A},
    {SDL_CONTROLLER_BUTTON_B, WPAD_BUTTON_B},
    {SDL_CONTROLLER_BUTTON_X, WPAD_BUTTON_1},
    {SDL_CONTROLLER_BUTTON_Y, WPAD_BUTTON_2},
    {SDL_CONTROLLER_BUTTON_BACK, WPAD_BUTTON_MINUS},
    {SDL_CONTROLLER_BUTTON_START, WPAD_BUTTON_PLUS},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, WPAD_BUTTON_C},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, WPAD_BUTTON_Z},
    {SDL_CONTROLLER_BUTTON_GUIDE, WPAD_BUTTON_HOME},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, WPAD_BUTTON_HOME},
};

constexpr int keyboard_port = 0;
constexpr SDL_Scancode reset_key = SDL_SCANCODE_F5;
/// Of a stick's travel from the centre.
constexpr float dead_zone = 0.15f;
/// Of 0xFFFF, for both motors.
constexpr Uint16 rumble_strength = 0xC000;
constexpr Uint32 until_stopped = 0;

struct StickKeys {
    bool left = false, right = false, up = false, down = false;
};

struct GameController {
    // Null marks the port as free. Otherwise the slot owns the open controller, and Unplug closes
    // it.
    SDL_GameController* handle = nullptr;
    Vec2 aim; ///< The right stick.
};

// An event tells of one key only, so the state of all four is kept between events.
StickKeys stick_keys;
std::array<GameController, WPAD_MAX_CONTROLLERS> controllers;

template <size_t count>
void Forward(const Binding (&bindings)[count], int host_code, int port, InputSource source, bool down)
{
    for (const Binding& binding : bindings)
        if (binding.host_code == host_code)
            SetButton(port, source, binding.button, down);
}

void HandleKey(const SDL_KeyboardEvent& key)
{
    // The host repeats the press of a held key. Without this, holding the reset key would press
    // RESET again and again.
    if (key.repeat)
        return;
    const bool down = key.state == SDL_PRESSED;
    switch (key.keysym.scancode) {
    case SDL_SCANCODE_A: stick_keys.left = down; break;
    case SDL_SCANCODE_D: stick_keys.right = down; break;
    case SDL_SCANCODE_W: stick_keys.up = down; break;
    case SDL_SCANCODE_S: stick_keys.down = down; break;
    default: Forward(key_bindings, key.keysym.scancode, keyboard_port, InputSource::Keyboard, down);
    }
    // Opposite keys cancel out: D and W held give (1, 1), and A on top of them gives (0, 1).
    SetStick(
        keyboard_port, InputSource::Keyboard,
        {static_cast<float>(stick_keys.right - stick_keys.left), static_cast<float>(stick_keys.up - stick_keys.down)});
    if (down && key.keysym.scancode == reset_key)
        PressReset();
}

void HandleMouseMotion(const SDL_MouseMotionEvent& motion)
{
    const PicturePoint point = WindowToPicture(motion.x, motion.y);
    SetPointer(keyboard_port, {point.x, point.y});
}

/// The port that holds `handle`, or the first free one for null; -1 when there is none.
int FindPort(const SDL_GameController* handle)
{
    const auto found = std::find_if(controllers.begin(), controllers.end(),
                                    [&](const GameController& controller) { return controller.handle == handle; });
    return found == controllers.end() ? -1 : static_cast<int>(found - controllers.begin());
}

int PortOf(SDL_JoystickID id)
{
    const SDL_GameController* handle = SDL_GameControllerFromInstanceID(id);
    // The null check matters: FindPort takes null as a search for a free port, so an unknown
    // device would otherwise be given a port that is not its own.
    return handle ? FindPort(handle) : -1;
}

/// Gives the free ports to controllers that have none, which may have been waiting for one.
void PlugNewControllers()
{
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        const int port = FindPort(nullptr);
        // Every attached device is looked at each time, so those that already hold a port must be
        // skipped, or they would be opened into a second one.
        if (port < 0 || !SDL_IsGameController(index) || PortOf(SDL_JoystickGetDeviceInstanceID(index)) >= 0)
            continue;
        SDL_GameController* handle = SDL_GameControllerOpen(index);
        if (!handle)
            continue;

        controllers[port] = {handle};
        SDL_GameControllerSetSensorEnabled(handle, SDL_SENSOR_ACCEL, SDL_TRUE);
        // The callback keeps the bare handle, which is invalid once closed. Hence Unplug calls
        // UnplugGameController before it closes the controller.
        PlugGameController(port, [handle](bool on) {
            const Uint16 strength = on ? rumble_strength : 0;
            SDL_GameControllerRumble(handle, strength, strength, until_stopped);
        });
    }
}

void Unplug(int port)
{
    // A port of -1 or an empty one is let through quietly, so an unknown device may be removed and
    // DisconnectHostInput may go over all ports.
    if (port < 0 || !controllers[port].handle)
        return;
    UnplugGameController(port);
    SDL_GameControllerClose(controllers[port].handle);
    controllers[port] = {};
}

float ReadAxis(SDL_GameController* handle, SDL_GameControllerAxis axis)
{
    // The axis runs from -32768 to 32767, so its lowest value divided by 32767 falls just below -1
    // and is clamped.
    const float value =
        std::max(static_cast<float>(SDL_GameControllerGetAxis(handle, axis)) / SDL_JOYSTICK_AXIS_MAX, -1.0f);
    // What lies beyond the dead zone is stretched over the full range, so the value grows from 0
    // without a jump: 0.15 gives 0, 0.575 gives 0.5, and 1 gives 1. The sign is put back at the
    // end.
    return std::copysign(std::max(std::abs(value) - dead_zone, 0.0f) / (1 - dead_zone), value);
}

void ReadAxes(int port)
{
    if (port < 0)
        return;
    GameController& controller = controllers[port];
    const auto read = [&](SDL_GameControllerAxis axis) { return ReadAxis(controller.handle, axis); };
    // SDL's y axis points down and the console's stick up, hence the minus. The right stick below
    // keeps its sign, since the pointer's y also goes downwards.
    SetStick(port, InputSource::GameController, {read(SDL_CONTROLLER_AXIS_LEFTX), -read(SDL_CONTROLLER_AXIS_LEFTY)});
    SetTriggers(port, read(SDL_CONTROLLER_AXIS_TRIGGERLEFT), read(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));

    // A stick that rests leaves the pointer to the mouse.
    const Vec2 aim{read(SDL_CONTROLLER_AXIS_RIGHTX), read(SDL_CONTROLLER_AXIS_RIGHTY)};
    // This runs for movements of the left stick and the triggers too, which must not move the
    // pointer. Letting go of the right stick is a change as well, and puts the pointer at the
    // centre once.
    if (aim != controller.aim)
        SetPointer(port, controller.aim = aim);
}

void HandleSensor(const SDL_ControllerSensorEvent& sensor)
{
    // SDL gives the force that holds the controller up, the console the one that pulls it down.
    constexpr float to_g = -1 / SDL_STANDARD_GRAVITY;
    // A controller lying flat reports about +9.81 on y, which becomes -1 g.
    if (sensor.sensor == SDL_SENSOR_ACCEL)
        SetAcceleration(PortOf(sensor.which), {sensor.data[0] * to_g, sensor.data[1] * to_g, sensor.data[2] * to_g});
}

void DisconnectHostInput()
{
    // The hook goes first, so that no later event can open a controller while the ports are being
    // emptied. The handles are closed before the subsystem that they belong to.
    SetWindowEventHook(nullptr);
    for (int port = 0; port < WPAD_MAX_CONTROLLERS; ++port)
        Unplug(port);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    stick_keys = {};
}

} // namespace

void ConnectHostInput()
{
    // Where this fails there is still the keyboard.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SetWindowEventHook(HandleHostEvent);
    AtPowerOff(DisconnectHostInput);
    StartCloseWatch();
}

void HandleHostEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT: RequestQuit(); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: HandleKey(event.key); break;
    case SDL_MOUSEMOTION: HandleMouseMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        Forward(mouse_bindings, event.button.button, keyboard_port, InputSource::Keyboard,
                event.button.state == SDL_PRESSED);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        Forward(controller_bindings, event.cbutton.button, PortOf(event.cbutton.which), InputSource::GameController,
                event.cbutton.state == SDL_PRESSED);
        break;
    case SDL_CONTROLLERAXISMOTION: ReadAxes(PortOf(event.caxis.which)); break;
    case SDL_CONTROLLERSENSORUPDATE: HandleSensor(event.csensor); break;
    // The removal frees a port, which the fall through offers to a controller that found all four
    // taken. The device number means different things in the two events, an instance ID here and a
    // device index on arrival, but PlugNewControllers does not use it.
    case SDL_CONTROLLERDEVICEREMOVED: Unplug(PortOf(event.cdevice.which)); [[fallthrough]];
    case SDL_CONTROLLERDEVICEADDED: PlugNewControllers(); break;
    default: break;
    }
}

} // namespace console
