#pragma once

// An events file stands for a person at the console. It has one event a line, each after its time in milliseconds
// since power-on, and '#' starts a comment:
//
//     1600 press 0 a          # also release; remote 0-3; a b 1 2 plus minus home up down left right c z
//     2000 stick 0 0.5 -1     # also point (the pointer); -1..1
//     2500 eject              # also insert, reset, power
//     3000 screenshot a.png   # the TV picture
//     3000 record a.wav       # the sound from here on

#include "platform/os/time.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

struct Event {
    OSTime time = 0;
    std::function<void()> happen;
};

struct ParsedEvents {
    std::vector<Event> events;
    int error_line = 0; ///< The first line that is no event, counted from 1; 0 when all is well.
    std::string error;
};

/// Either all the events of `text`, or none and the first line that is no event.
ParsedEvents ParseEvents(std::string_view text);

/// Has each event happen, as an interrupt, when its time comes; those of one time in their order. Replaces the events
/// that are still to come, and lasts until power-off.
void PlayEvents(std::vector<Event> events);

} // namespace console
