#pragma once

#include "platform/console.h"
#include "platform/input/events_file.h"

#include <string>
#include <vector>

/// What the command line asks for, with the host's defaults filled in.
struct Options {
    console::Config config;
    std::vector<console::Event> events;
    bool log = false;
    bool help = false;
    std::string error; ///< What is wrong with the command line or the events file; empty when all is well.
};

/// `arguments` begins with the program's name.
Options ParseOptions(const std::vector<std::string>& arguments);

/// What "--help" prints.
extern const char* const usage;
