#pragma once

// The TV's window, for the parts of the console layer that take input from it.

#include <functional>

union SDL_Event;

namespace console {

/// Makes OpenGL ready: in a window or, headless, off screen. Where the host cannot do that, the program ends with a
/// message and status 1. The window outlasts a power-off, as a TV would.
void OpenWindow();

/// The hook is handed every event of the host: keys, mouse, controllers, and `SDL_QUIT` when the window is closed. It
/// is mostly called from the retrace interrupt, so it must not wait. Headless it is never called.
void SetWindowEventHook(std::function<void(const SDL_Event&)> hook);

/// Handles the host's waiting events and repaints the window if it needs that. Every retrace does this.
void PumpWindow();

/// For another host thread. If the window has not been pumped since the last call, takes the `SDL_QUIT`s out of the
/// host's waiting events and counts them. All other events wait for `PumpWindow`.
int TakeNeglectedCloses();

/// -1 to 1 across the picture, x to the right and y down; beyond that on the bars beside it.
struct PicturePoint {
    float x = 0;
    float y = 0;
};

/// Where a mouse event's position lies in the picture.
PicturePoint WindowToPicture(int x, int y);

} // namespace console
