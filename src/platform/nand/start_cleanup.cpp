// The start's walk through the flash, which removes what unfinished writes left there.

#include "platform/nand/start_cleanup.h"

#include "platform/console.h"
#include "platform/nand/nand.h"
#include "platform/nand/replacement_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace console::flash {

namespace {

/// Removes the file at the path, named `name`, when its mark names it; a mark that names another file, such as one that
/// a player renamed, goes, and the file stays.
void RemoveIfUnfinished(const std::string& path, std::string_view name)
{
    char mark[NAME_MAX + 1];
    const ssize_t length = lgetxattr(path.c_str(), flash_unfinished_mark, mark, sizeof(mark));
    if (length < 0)
        return;
    if (std::string_view(mark, static_cast<size_t>(length)) == name)
        unlink(path.c_str());
    else
        lremovexattr(path.c_str(), flash_unfinished_mark);
}

/// What an entry of a folder is, on which file system, and on which mount of it where the host names mounts.
struct Entry {
    mode_t mode;
    dev_t device;
    std::optional<uint64_t> mount;
};

/// What the entry of the folder is, looked at without following a link, mounting or asking a remote host: a folder on
/// a stalled network or user-space file system must not hold the start. An empty name is the folder itself. Nothing
/// when it cannot be looked at.
std::optional<Entry> LookAt(int folder, const char* name)
{
    constexpr int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC | AT_EMPTY_PATH;
    struct statx found = {};
    if (statx(folder, name, flags, STATX_TYPE | STATX_MNT_ID, &found) != 0)
        return std::nullopt;
    const auto mount = (found.stx_mask & STATX_MNT_ID) != 0 ? std::optional(found.stx_mnt_id) : std::nullopt;
    return Entry{found.stx_mode, makedev(found.stx_dev_major, found.stx_dev_minor), mount};
}

/// Whether the entry is on the folder's own mount: the same file system, and the same mount of it where the host names
/// both, so that a folder of the file system bound there from elsewhere is another mount too. A host that names no
/// mount has the file system alone tell.
bool IsOnTheSameMount(const Entry& entry, const Entry& folder)
{
    return entry.device == folder.device && (!entry.mount || !folder.mount || *entry.mount == *folder.mount);
}

/// Whether the entry needs looking at: a folder, to walk into, or a regular file with a name that the flash gives its
/// new files. The name is looked at first, so that a folder of many files costs little.
bool IsWorthALook(const dirent& entry)
{
    const std::string_view name = entry.d_name;
    if (name == "." || name == "..")
        return false;
    return entry.d_type == DT_DIR || entry.d_type == DT_UNKNOWN || (entry.d_type == DT_REG && IsReplacementName(name));
}

/// The deepest level below the flash root that the walk goes into. Each level adds a name and a '/' to a path, so
/// anything deeper has a path longer than PATH_MAX, which no path of the flash is: the flash made nothing there, and
/// going on would only spend a descriptor and a buffer a level.
constexpr size_t deepest_walked_level = PATH_MAX / 2;

struct CloseFolder {
    void operator()(DIR* entries) const { closedir(entries); }
};

/// A folder that the walk is in: the entries that it has yet to read, its path, and its mount.
struct WalkedFolder {
    std::unique_ptr<DIR, CloseFolder> entries;
    std::string path;
    Entry place;
};

/// The folders that the walk is in, from the root down to the one that it reads. It keeps them here rather than on the
/// call stack, so that no depth of folders can overflow that.
using Walk = std::vector<WalkedFolder>;

/// Has the walk go into the folder `name` of the open folder, at `path`, when it can be opened; else it is passed by.
void Enter(Walk* walk, int folder, const char* name, std::string path, const Entry& place)
{
    const int inner = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* const entries = inner >= 0 ? fdopendir(inner) : nullptr;
    if (entries)
        walk->push_back({std::unique_ptr<DIR, CloseFolder>(entries), std::move(path), place});
    else if (inner >= 0)
        close(inner);
}

/// Looks at an entry of the folder that the walk reads, on that folder's mount alone: a folder is gone into next,
/// unless it is too deep, and a regular file with a name that the flash gives its new files has its mark looked at. A
/// folder of another mount, such as a medium mounted there, is passed by unopened.
void Visit(Walk* walk, const dirent& entry)
{
    const WalkedFolder& folder = walk->back();
    const int descriptor = dirfd(folder.entries.get());
    const std::optional<Entry> found = IsWorthALook(entry) ? LookAt(descriptor, entry.d_name) : std::nullopt;
    if (!found || !IsOnTheSameMount(*found, folder.place))
        return;
    std::string path = folder.path + "/" + entry.d_name;
    if (S_ISREG(found->mode) && IsReplacementName(entry.d_name))
        RemoveIfUnfinished(path, entry.d_name);
    else if (S_ISDIR(found->mode) && walk->size() <= deepest_walked_level)
        Enter(walk, descriptor, entry.d_name, std::move(path), *found);
}

} // namespace

void RemoveUnfinished(int root)
{
    Walk walk;
    if (const std::optional<Entry> place = LookAt(root, ""))
        Enter(&walk, root, ".", GetConfig().flash_root, *place);
    while (!walk.empty()) {
        if (const dirent* entry = readdir(walk.back().entries.get()))
            Visit(&walk, *entry);
        else
            walk.pop_back();
    }
}

} // namespace console::flash
