#pragma once

// What the program asks of the host before the console is on.

#include <optional>
#include <string>

namespace console {

bool IsHostFolder(const std::string& path);

/// Nothing when the file cannot be read.
std::optional<std::string> ReadHostText(const std::string& path);

/// The folder that holds the running program.
std::string GetProgramFolder();

/// Where the user's programs keep their data; nothing when the user has no home.
std::optional<std::string> GetUserDataFolder();

/// The language of the user's locale, such as "fr"; empty when none is set.
std::string GetHostLanguage();

} // namespace console
