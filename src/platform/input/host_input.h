#pragma once

// The host's keyboard, mouse and game controllers as the console's controllers and buttons.

union SDL_Event;

namespace console {

/// Starts looking for game controllers, and takes the window's events from now until power-off.
void ConnectHostInput();

/// What the window's events are passed to.
void HandleHostEvent(const SDL_Event& event);

} // namespace console
