/*
 * Acts as the user of the program's window: FocusWindow finds it through xdotool and remembers its
 * id, which CloseWindow then needs.
 */
#include "support/app/desktop.h"

#include "support/app/process.h"

#include <gtest/gtest.h>

// After the others, since it defines common words as macros.
#include <X11/Xlib.h>

bool Desktop::FocusWindow()
{
    const bool found = Await([&] {
        // The search fails until the window is visible, which leaves the id at 0 and makes Await
        // poll again.
        Process search({"xdotool", "search", "--onlyvisible", "--name", "^Kestrova$"});
        window = search.Wait() == 0 ? std::stoul(search.GetOutput()) : 0;
        return window != 0;
    });
    if (found)
        Do({"windowfocus", std::to_string(window)});
    return found;
}

void Desktop::CloseWindow() const
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // Asks the program to close by itself, where destroying the window would give it no say.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &event);
    // Also flushes the event, which XSendEvent may only have queued.
    XCloseDisplay(display);
}

void Desktop::Do(std::vector<std::string> command)
{
    command.insert(command.begin(), "xdotool");
    Process tool(command);
    EXPECT_EQ(tool.Wait(), 0) << tool.GetErrors();
}
