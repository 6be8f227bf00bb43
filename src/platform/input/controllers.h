#pragma once

// What the players do with their controllers. A port (0 to 3) is a remote with a Nunchuk and, while a game controller
// is plugged into it, a wired pad as well. Remote 0 is always there; another one arrives with its first input.
// Everything here is forgotten at power-off.

#include "platform/input/kpad.h"

#include <functional>

namespace console {

/// Several of these may work one remote at once. The pad hears only the game controller. The ports count the
/// sources by the last one.
enum class InputSource : uint8_t { Keyboard, GameController, EventsFile };

void SetButton(int port, InputSource source, WPADButton button, bool down);
/// -1 to 1, y upwards.
void SetStick(int port, InputSource source, Vec2 position);
/// -1 to 1 across the picture, y downwards. Beyond that the remote points past the TV.
void SetPointer(int port, Vec2 position);
/// In g.
void SetAcceleration(int port, Vec acceleration);
/// 0 to 1.
void SetTriggers(int port, float left, float right);

/// `motor` is told whenever the rumble starts or stops.
void PlugGameController(int port, std::function<void(bool on)> motor);
void UnplugGameController(int port);

} // namespace console
