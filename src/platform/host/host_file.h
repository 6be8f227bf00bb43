#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace console {

/// Whether a path's last name, when it is a symbolic link, is followed, as opening does, or kept, as removing and
/// renaming do, which act on the link itself.
enum class LastLink { Follow, Keep };

/// The host path of `path` inside the folder `root`, with every symbolic link below the root followed, so that no link
/// leads out of it, but for a last one that `last` keeps. A leading '/' is that root. Nothing when the path names the
/// root itself, climbs out of it with ".." or through a link, meets a link with an absolute target or more links than
/// the host follows, holds a NUL, or when there is no root.
std::optional<std::string> ConfinePath(std::string_view root, std::string_view path, LastLink last = LastLink::Follow);

/// An open file of the host, closed at the end of its life. Failures leave their cause in `errno`.
class HostFile {
public:
    HostFile() = default;
    HostFile(HostFile&& other) noexcept : descriptor(std::exchange(other.descriptor, closed)) {}
    HostFile& operator=(HostFile&& other) noexcept
    {
        std::swap(descriptor, other.descriptor);
        return *this;
    }
    ~HostFile() { Close(); }

    /// Which files Open takes.
    enum class Kinds : uint8_t {
        Regular, ///< Regular files, and with O_DIRECTORY only folders.
        Any,     ///< Devices and pipes too, for what the host writes wherever the user points.
    };

    /// `flags` are those of open(2).
    bool Open(const std::string& path, int flags, Kinds kinds = Kinds::Regular);
    /// Opens `name` in the open folder `folder`, whatever kind of file it is, with `flags` as open(2) has them and, for
    /// a file that this creates, the permissions `mode` less the umask.
    bool OpenIn(const HostFile& folder, const std::string& name, int flags, uint32_t mode = new_file_mode);
    /// Creates a new file to write, named `*path` with its last six characters, which must be 'X', made unique, and
    /// gives it the permissions of `model`, and its owner and group as far as the host lets this process set them.
    /// `*path` then holds its name.
    bool CreateUnique(std::string* path, const HostFile& model);
    /// Creates a new file to write in `folder` that has no name, so that closing it leaves nothing, with the
    /// permissions, owner and group of `model`, as CreateUnique. False where the host cannot make such a file there.
    bool CreateUnnamed(const std::string& folder, const HostFile& model);
    /// Gives the file the permissions of the regular file at `path`, and its owner and group as far as the host lets
    /// this process set them. Nothing changes when the path is no such file, a link for one.
    bool TakePermissionsOf(const std::string& path) const;
    /// Gives a file that CreateUnnamed made the name `path`, in that same folder. Fails with EEXIST when the name is
    /// taken, and for good once the file has had a name.
    bool Link(const std::string& path) const;
    /// Sets the file's extended attribute `name` to `value`.
    bool SetAttribute(const char* name, std::string_view value) const;
    /// The file is closed even when this fails. True when it was not open.
    bool Close();
    bool IsOpen() const { return descriptor != closed; }
    /// Hands the descriptor over to the caller, who closes it; this is closed then.
    int Release() { return std::exchange(descriptor, closed); }

    /// Nothing for a file of 4 GiB or more, which the console cannot address.
    std::optional<uint32_t> GetLength() const;
    /// Returns how many bytes were read: fewer than `count` only at the end of the file.
    std::optional<uint32_t> ReadAt(uint64_t offset, void* to, uint32_t count) const;
    /// False unless every byte was written.
    bool WriteAt(uint64_t offset, const void* from, uint32_t count) const;
    /// Waits until the file is on the medium.
    bool Sync() const;
    /// Waits until this holds the file's exclusive lock, which is let go when the file is closed. Every other opening
    /// of the file that asks for its lock waits meanwhile, one by this same process too.
    bool Lock() const;
    /// The host's descriptor, for the calls of the host that this class does not make; it stays this one's to close.
    int GetDescriptor() const { return descriptor; }

private:
    static constexpr int closed = -1;
    /// The permissions of a file that this creates, before the umask takes its bits away.
    static constexpr uint32_t new_file_mode = 0666;

    int descriptor = closed;
};

} // namespace console
