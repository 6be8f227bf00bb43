/*
 * Runs an Xvfb server as a child process and acts on it from outside, through xdotool and through
 * Xlib connections that last for one call. The constructor reads the display number that the
 * server prints and builds `name` from it, and the other methods reach the server by that name.
 * FocusWindow must have found a window before CloseWindow is called, since that sends its message
 * to the stored id.
 */
#include "support/app/virtual_display.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

// After the others, since it defines common words as macros.
#include <X11/Xutil.h>

namespace {

auto Connect(const std::string& name)
{
    return std::unique_ptr<Display, int (*)(Display*)>(XOpenDisplay(name.c_str()), XCloseDisplay);
}

} // namespace

// The server picks a free number itself, and writes it once it is ready.
VirtualDisplay::VirtualDisplay() : server({"Xvfb", "-displayfd", "1", "-screen", "0", "960x720x24", "-noreset", "-nolisten", "tcp"})
{
    // The newline shows that the number is complete. A server that dies also ends the wait, so the
    // check below can report its errors.
    Await([&] { return server.GetOutput().ends_with('\n') || !server.IsRunning(); });
    EXPECT_TRUE(server.IsRunning()) << server.GetErrors();
    const std::string number = server.GetOutput();
    // An output of "99\n" gives the name ":99".
    name = ":" + number.substr(0, number.find('\n'));
}

VirtualDisplay::~VirtualDisplay()
{
    // Lets it remove its socket.
    server.Signal(SIGTERM);
    server.Wait();
}

std::vector<std::string> VirtualDisplay::GetEnvironment() const
{
    return {"DISPLAY=" + name, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
}

bool VirtualDisplay::FocusWindow()
{
    const bool found = Await([&] {
        Process search({"xdotool", "search", "--onlyvisible", "--name", "^Kestrova$"}, GetEnvironment());
        // A failed search stores 0, which is no window's id and keeps the wait going. If several
        // ids are printed, one per line, std::stoul stops at the first newline and so takes the
        // first.
        window = search.Wait() == 0 ? std::stoul(search.GetOutput()) : 0;
        return window != 0;
    });
    if (found)
        Do({"windowfocus", "--sync", std::to_string(window)});
    return found;
}

void VirtualDisplay::CloseWindow() const
{
    const auto display = Connect(name);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    // With an empty event mask, the server sends the event to the client that created the window.
    // It may wait in Xlib's buffer until XCloseDisplay flushes it at the end of this scope.
    XSendEvent(display.get(), window, False, NoEventMask, &event);
}

void VirtualDisplay::Do(std::vector<std::string> command) const
{
    command.insert(command.begin(), "xdotool");
    Process tool(command, GetEnvironment());
    EXPECT_EQ(tool.Wait(), 0) << tool.GetErrors();
}

console::TvPicture VirtualDisplay::Look() const
{
    const auto display = Connect(name);
    console::TvPicture picture{DisplayWidth(display.get(), 0), DisplayHeight(display.get(), 0)};
    XImage* image = XGetImage(display.get(), DefaultRootWindow(display.get()), 0, 0, picture.width, picture.height, AllPlanes, ZPixmap);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned long rgb = XGetPixel(image, x, y);
            // Takes red from bits 16 to 23, so 0x336699 becomes 0x33, 0x66, 0x99. The screen has
            // no alpha, hence the fixed 255.
            picture.pixels.push_back({static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255});
        }
    }
    XDestroyImage(image);
    return picture;
}
