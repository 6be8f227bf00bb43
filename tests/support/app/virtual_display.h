#pragma once

#include "platform/tv/tv.h"
#include "support/app/process.h"

/// An X server of the test's own, without a window manager, and a person in front of it.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();

    /// For a program that is to open its window here, and find no sound device.
    std::vector<std::string> GetEnvironment() const;

    /// Waits for the program's window, and gives it the keyboard.
    bool FocusWindow();
    /// Does what the window's close button does.
    void CloseWindow() const;
    /// Runs xdotool: `Do({"key", "Return"})`.
    void Do(std::vector<std::string> command) const;

    /// The whole screen, which a 4:3 window fills.
    console::TvPicture Look() const;

private:
    Process server;
    std::string name;
    unsigned long window = 0;
};
