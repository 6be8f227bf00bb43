/*
 * Answers questions about the host's folders, files and user settings. The functions keep no state
 * and do not depend on one another, apart from sharing GetVariable; a failed lookup comes back as
 * a return value, such as false, nothing or a fallback path.
 */
#include "platform/host/environment.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace console {
namespace {

// An unset variable reads as empty, so callers treat both alike.
std::string_view GetVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

bool IsHostFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::optional<std::string> FindFolderFault(const std::string& path)
{
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(path + ": " + std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        return path + " is no folder";
    return std::nullopt;
}

std::optional<std::string> ReadHostText(const std::string& path, std::size_t limit)
{
    // Read to its end rather than by its size, since it may be a pipe.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::string text;
    std::array<char, BUFSIZ> piece;
    while (text.size() <= limit) {
        // Asks for at most one byte beyond the limit: with a limit of 10, the text stops at 11.
        const size_t count = std::fread(piece.data(), 1, std::min(piece.size(), limit + 1 - text.size()), file);
        if (count == 0)
            break;
        text.append(piece.data(), count);
    }
    const bool failed = std::ferror(file) != 0;
    // fclose may change `errno`, so the cause is saved before it.
    const int error = errno;
    std::fclose(file);
    if (failed) {
        errno = error;
        return std::nullopt;
    }
    return text;
}

std::string ResolveHostPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    // When links cannot be resolved, the path is only made absolute and tidied as text.
    return error ? std::filesystem::absolute(path, error).lexically_normal().native() : resolved.native();
}

std::string GetProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "." : program.parent_path().string();
}

std::optional<std::string> GetUserDataFolder()
{
    // A relative path is passed over, and the home folder is tried instead.
    if (const std::string_view folder = GetVariable("XDG_DATA_HOME"); folder.starts_with('/'))
        return std::string(folder);
    if (const std::string_view home = GetVariable("HOME"); !home.empty())
        return std::string(home) + "/.local/share";
    return std::nullopt;
}

std::string GetHostLanguage()
{
    // The first variable that is not empty decides; "fr_CA.UTF-8" is cut to "fr".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const std::string_view locale = GetVariable(name); !locale.empty())
            return std::string(locale.substr(0, locale.find_first_of("_.@")));
    return {};
}

} // namespace console
