/*
 * Lets a test process mount things privately and reads the mark that the flash keeps in an
 * extended attribute.
 */
#include "support/platform/flash_test.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

bool EnterOwnMountNamespace()
{
    // Read before unshare: until the maps are written, the new namespace shows the overflow ids.
    const uid_t user = geteuid();
    const gid_t group = getegid();
    const auto write_to = [](const char* path, const std::string& text) {
        FILE* file = std::fopen(path, "w");
        return file && std::fputs(text.c_str(), file) >= 0 && std::fclose(file) == 0;
    };
    // The kernel refuses an unprivileged gid_map until setgroups is denied.
    if (user != 0 && (unshare(CLONE_NEWUSER) != 0 || !write_to("/proc/self/setgroups", "deny") ||
                      !write_to("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
                      !write_to("/proc/self/gid_map", "0 " + std::to_string(group) + " 1")))
        return false;
    // Without private propagation, mounts could still spread to the parent namespace.
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

std::optional<std::string> GetMark(const std::filesystem::path& path)
{
    char mark[NAME_MAX + 1];
    // The value has no terminator, so its length bounds the string.
    const ssize_t length = lgetxattr(path.c_str(), console::flash_unfinished_mark, mark, sizeof(mark));
    return length < 0 ? std::nullopt : std::optional(std::string(mark, static_cast<size_t>(length)));
}
