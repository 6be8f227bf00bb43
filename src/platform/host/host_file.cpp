#include "platform/host/host_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <utility>

namespace console {

namespace {

/// As many as the host follows in one path.
constexpr int max_links = 40;

enum class Link { None, Inside, Outside };

/// Whether the host path is a link, and if so its target, which `*target` then receives. A link leads outside when
/// its target is absolute, empty or too long to read: only a relative one can be followed beneath a root. A path that
/// cannot be looked up counts as no link, since opening it meets the same failure.
Link ReadLink(const std::string& path, std::string* target)
{
    char text[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), text, sizeof(text));
    if (length < 0)
        return Link::None;
    if (length == 0 || std::cmp_equal(length, sizeof(text)) || text[0] == '/')
        return Link::Outside;
    target->assign(text, static_cast<size_t>(length));
    return Link::Inside;
}

} // namespace

std::optional<std::string> ConfinePath(std::string_view root, std::string_view path, LastLink last)
{
    if (root.empty() || path.find('\0') != std::string_view::npos)
        return std::nullopt;

    // `inside` holds names that are no links, `rest` what is still to walk; a link's target takes the link's place.
    std::string inside;
    std::string rest(path);
    int links = 0;
    while (!rest.empty()) {
        const std::string name = rest.substr(0, rest.find('/'));
        rest.erase(0, std::min(name.size() + 1, rest.size()));
        if (name == "..") {
            if (inside.empty())
                return std::nullopt;
            inside.resize(inside.rfind('/'));
        } else if (!name.empty() && name != ".") {
            std::string target;
            const std::string step = std::string(inside).append("/").append(name);
            const bool kept = rest.empty() && last == LastLink::Keep;
            const Link link = kept ? Link::None : ReadLink(std::string(root).append(step), &target);
            if (link == Link::Outside || (link == Link::Inside && ++links > max_links))
                return std::nullopt;
            if (link == Link::None)
                inside = step;
            else
                rest = target.append("/").append(rest);
        }
    }
    if (inside.empty())
        return std::nullopt;
    return std::string(root) + inside;
}

bool HostFile::Open(const std::string& path, int flags, Kinds kinds)
{
    Close();
    // Without O_NONBLOCK a pipe would block here, before it can be turned away.
    descriptor = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, new_file_mode);
    if (!IsOpen())
        return false;

    struct stat status = {};
    if (kinds == Kinds::Any || (flags & O_DIRECTORY) != 0 ||
        (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)))
        return true;
    Close();
    errno = EACCES;
    return false;
}

bool HostFile::OpenIn(const HostFile& folder, const std::string& name, int flags, uint32_t mode)
{
    Close();
    descriptor = openat(folder.descriptor, name.c_str(), flags | O_CLOEXEC, mode);
    return IsOpen();
}

namespace {

/// Gives the file `descriptor` the owner and group of `model`, or the group alone where the host lets this process set
/// no other owner, as it lets a user give a file only to a group that they are in; else they stay as they are.
void TakeOwners(int descriptor, const struct stat& model)
{
    constexpr uid_t same_owner = static_cast<uid_t>(-1);
    if (fchown(descriptor, model.st_uid, model.st_gid) != 0)
        fchown(descriptor, same_owner, model.st_gid);
}

/// Gives the file `descriptor` the owners, as far as it may, and the permissions of `model`, or leaves `errno` set.
/// The permissions come last, as a change of owner drops the set-user and set-group bits.
bool TakePermissions(int descriptor, const struct stat& model)
{
    constexpr mode_t permission_bits = 07777;
    TakeOwners(descriptor, model);
    return fchmod(descriptor, model.st_mode & permission_bits) == 0;
}

} // namespace

bool HostFile::CreateUnique(std::string* path, const HostFile& model)
{
    struct stat status = {};
    if (fstat(model.descriptor, &status) != 0)
        return false;
    Close();
    descriptor = mkostemp(path->data(), O_CLOEXEC);
    if (!IsOpen())
        return false;
    if (TakePermissions(descriptor, status))
        return true;
    const int error = errno;
    unlink(path->c_str());
    Close();
    errno = error;
    return false;
}

bool HostFile::CreateUnnamed(const std::string& folder, const HostFile& model)
{
    constexpr mode_t owner_only = 0600;
    struct stat status = {};
    if (fstat(model.descriptor, &status) != 0)
        return false;
    Close();
    // Without O_EXCL, such a file may be linked to a name later.
    descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, owner_only);
    if (!IsOpen())
        return false;
    if (TakePermissions(descriptor, status))
        return true;
    const int error = errno;
    Close();
    errno = error;
    return false;
}

bool HostFile::TakePermissionsOf(const std::string& path) const
{
    struct stat status = {};
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT;
    return !S_ISREG(status.st_mode) || TakePermissions(descriptor, status);
}

bool HostFile::Link(const std::string& path) const
{
    if (linkat(descriptor, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // A host that asks for a capability to link a descriptor itself links its entry in /proc without one.
    const std::string entry = "/proc/self/fd/" + std::to_string(descriptor);
    return linkat(AT_FDCWD, entry.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool HostFile::SetAttribute(const char* name, std::string_view value) const
{
    return fsetxattr(descriptor, name, value.data(), value.size(), 0) == 0;
}

bool HostFile::Close()
{
    return !IsOpen() || close(std::exchange(descriptor, closed)) == 0;
}

std::optional<uint32_t> HostFile::GetLength() const
{
    struct stat status = {};
    if (fstat(descriptor, &status) != 0)
        return std::nullopt;
    if (status.st_size > UINT32_MAX) {
        errno = EOVERFLOW;
        return std::nullopt;
    }
    return static_cast<uint32_t>(status.st_size);
}

std::optional<uint32_t> HostFile::ReadAt(uint64_t offset, void* to, uint32_t count) const
{
    uint32_t done = 0;
    while (done < count) {
        const ssize_t part = pread(descriptor, static_cast<char*>(to) + done, count - done, off_t(offset + done));
        if (part == 0)
            break;
        if (part > 0)
            done += static_cast<uint32_t>(part);
        else if (errno != EINTR)
            return std::nullopt;
    }
    return done;
}

bool HostFile::WriteAt(uint64_t offset, const void* from, uint32_t count) const
{
    uint32_t done = 0;
    while (done < count) {
        const ssize_t part =
            pwrite(descriptor, static_cast<const char*>(from) + done, count - done, off_t(offset + done));
        if (part == 0)
            errno = ENOSPC;
        if (part > 0)
            done += static_cast<uint32_t>(part);
        else if (errno != EINTR)
            return false;
    }
    return true;
}

bool HostFile::Sync() const
{
    return fsync(descriptor) == 0;
}

bool HostFile::Lock() const
{
    int locked = 0;
    while ((locked = flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return locked == 0;
}

} // namespace console
