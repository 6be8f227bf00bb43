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

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

struct Event {
    /// What else becomes of an event besides its happening.
    enum class Kind : uint8_t {
        Lasting, ///< A press, a release, the stick, the pointer or the disc: a restart keeps what it left.
        Once,    ///< A screenshot, a recording or RESET.
        Power,   ///< Reaches a game that has stopped, too.
    };

    OSTime time = 0;
    std::function<void()> happen;
    Kind kind = Kind::Once;
};

struct ParsedEvents {
    std::vector<Event> events;
    int error_line = 0; ///< The first line that is no event, counted from 1; 0 when all is well.
    std::string error;
};

/// Either all the events of `text`, or none and the first line that is no event.
ParsedEvents ParseEvents(std::string_view text);

/// Has each event happen, as an interrupt, when its time comes; those of one time in their order. Replaces the events
/// that are still to come, and lasts until power-off. A restart that runs the program again goes on with the events
/// where they were: their times count from the first power-on, each happens once, and the lasting ones that had
/// happened leave the console as they had left it.
void PlayEvents(std::vector<Event> events);

} // namespace console
