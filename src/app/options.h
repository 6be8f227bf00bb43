#pragma once

#include "platform/console.h"
#include "platform/input/events_file.h"

#include <string>
#include <string_view>
#include <vector>

/// What the command line asks for, with the host's defaults filled in.
struct Options {
    console::Config config;
    std::vector<console::Event> events;
    bool log = false;
    bool help = false;
    /// No --save-dir was given: config.flash_root holds a folder for each disc, named by NameSaveFolder.
    bool save_folder_per_disc = false;
    std::string error; ///< What is wrong with the command line or the events file; empty when all is well.
};

/// `arguments` begins with the program's name.
Options ParseOptions(const std::vector<std::string>& arguments);

/// The folder of the default save folder that keeps the saves of a disc, one name that is safe on the host and stays
/// the same for the same disc. It is the project's name, when it has one, since that stays when the disc is built anew
/// or moved: every byte but an ASCII letter, a digit, '-', '_', and '.' and ' ' where they do not begin it, is written
/// %XX, so that no two names share a folder. Where that would be long, it is cut and ends in '~' and a hash of the
/// whole name. A disc whose project names itself not is told by its folder's path: '+', the folder's name, '~' and a
/// hash of the path. Neither '+' nor '~' begins or ends a project's folder, which writes them %XX.
std::string NameSaveFolder(std::string_view project_name, const std::string& disc_root);

/// What "--help" prints.
extern const char* const usage;
