#pragma once

#include "support/platform/virtual_display.h"

#include <string>
#include <vector>

/// A display without a window manager, which the program's 4:3 window fills, and a person in front of it.
class Desktop : public VirtualDisplay {
public:
    Desktop() : VirtualDisplay(960, 720) {}

    /// For a program that is to open its window here and play no sound.
    static inline const std::vector<std::string> environment = {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};

    /// Waits for the program's window, and gives it the keyboard.
    bool FocusWindow();
    /// Does what the window's close button does.
    void CloseWindow() const;
    /// Runs xdotool: `Do({"key", "Return"})`.
    static void Do(std::vector<std::string> command);

private:
    unsigned long window = 0;
};
