#include "platform/host/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace console {

std::optional<std::string> ConfinePath(std::string_view root, std::string_view path)
{
    if (root.empty() || path.find('\0') != std::string_view::npos)
        return std::nullopt;

    std::string inside;
    while (!path.empty()) {
        const std::string_view name = path.substr(0, path.find('/'));
        path.remove_prefix(std::min(name.size() + 1, path.size()));
        if (name == "..") {
            if (inside.empty())
                return std::nullopt;
            inside.resize(inside.rfind('/'));
        } else if (!name.empty() && name != ".") {
            inside.append("/").append(name);
        }
    }
    if (inside.empty())
        return std::nullopt;
    return std::string(root) + inside;
}

bool HostFile::Open(const std::string& path, int flags)
{
    constexpr mode_t new_file_mode = 0666;
    Close();
    // Without O_NONBLOCK a pipe would block here, before it can be turned away.
    descriptor = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, new_file_mode);
    if (!IsOpen())
        return false;

    struct stat status = {};
    if ((flags & O_DIRECTORY) != 0 || (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)))
        return true;
    Close();
    errno = EACCES;
    return false;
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

} // namespace console
