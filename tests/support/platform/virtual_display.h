#pragma once

#include "platform/tv/tv.h"
#include "support/platform/test_console.h"

#include <sys/types.h>

/// An X server without a monitor (Xvfb), which DISPLAY names while this lives. A console that opened its window there
/// must have turned to drawing headless before this ends, since the window outlasts a power-off.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    bool IsRunning() const { return running; }

    /// The whole screen, out of the server's own memory.
    console::TvPicture Grab() const;

private:
    TemporaryFolder folder;
    pid_t server = 0;
    bool running = false;
};
