#pragma once

// What the program asks of the host before the console is on.

#include <cstddef>
#include <optional>
#include <string>

namespace console {

bool IsHostFolder(const std::string& path);

/// Why `path` cannot become a folder: it is something else, or it cannot be looked up, as beneath a file. Nothing when
/// it is a folder or is missing, since a missing folder can be made.
std::optional<std::string> FindFolderFault(const std::string& path);

/// Nothing when the file cannot be read, with the cause in `errno`. It stops one byte past `limit`, so a longer file,
/// or an endless one, reads as longer than `limit`.
std::optional<std::string> ReadHostText(const std::string& path, std::size_t limit);

/// The absolute path of `path` without links, "." and "..", as far as it exists; the rest follows as it stands.
std::string ResolveHostPath(const std::string& path);

/// The folder that holds the running program.
std::string GetProgramFolder();

/// Where the user's programs keep their data; nothing when the user has no home.
std::optional<std::string> GetUserDataFolder();

/// The language of the user's locale, such as "fr"; empty when none is set.
std::string GetHostLanguage();

} // namespace console
