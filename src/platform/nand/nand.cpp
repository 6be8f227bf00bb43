#include "platform/nand/nand.h"

#include "platform/console.h"
#include "platform/os/exit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using console::GetFlashHostPath;
using console::HostFile;

namespace {

struct Faults {
    int calls = 0;
    int fail_at_call = 0;
    NandResult failure = NandOk;
    int kill_at_call = 0;
    uint64_t free_blocks = UINT64_MAX;
    uint64_t free_files = UINT64_MAX;
    bool named_new_files = false;
};

Faults faults;

/// The flash's root folder, open and locked while this program uses it.
int claimed_root = -1;

/// A new file beside one written alone is named "." + the old name + ".XXXXXX", the X made unique.
constexpr std::string_view replacement_prefix = ".";
constexpr std::string_view replacement_suffix = ".XXXXXX";
/// How many names a new file tries before it gives up, each one made unique anew.
constexpr int unique_name_tries = 100;

/// Whether a file that the host made without a name can be given one, as a new file beside one written alone is at its
/// close. Found out once, by the first such file, before it is written.
enum class Naming { Unknown, Works, Refused };
Naming naming = Naming::Unknown;

void ResetFaults()
{
    faults = {};
}

void ResetAtPowerOff()
{
    console::AtPowerOff(ResetFaults);
}

/// Every flash call starts with this, and returns the result at once unless it is NandOk.
NandResult BeginCall()
{
    ResetAtPowerOff();
    if (++faults.calls == faults.kill_at_call)
        std::raise(SIGKILL);
    return faults.calls == faults.fail_at_call ? faults.failure : NandOk;
}

NandResult FromHostError(int error)
{
    switch (error) {
    case ENOENT: return NandNoSuchFile;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBADF:
    case EEXIST:
    case EISDIR:
    case ENOTDIR: return NandAccessDenied;
    default: return NandIoError;
    }
}

/// The console's messages name no file, so a failure of the host that is more than a missing file also says on stderr
/// which path failed, and why.
NandResult Report(NandResult result, const char* action, const std::string& host_path, const char* reason)
{
    if (result != NandOk && result != NandNoSuchFile)
        std::fprintf(stderr, "kestrova: cannot %s %s: %s\n", action, host_path.c_str(), reason);
    return result;
}

/// A read-only medium refuses every change, even to a file that is not there, so it is the folder that is named.
NandResult ReportReadOnly()
{
    std::fprintf(stderr, "kestrova: the save folder %s is read-only\n", console::GetConfig().flash_root.c_str());
    return NandAccessDenied;
}

/// The failure `error` of a host call, reported.
NandResult ReportHostError(int error, const char* action, const std::string& host_path)
{
    if (error == EROFS)
        return ReportReadOnly();
    return Report(FromHostError(error), action, host_path, std::strerror(error));
}

/// The failure of a host call that left its cause in `errno`, reported.
NandResult FromHostError(const char* action, const std::string& host_path)
{
    return ReportHostError(errno, action, host_path);
}

NandResult ToResult(bool succeeded, const char* action, const std::string& host_path)
{
    return succeeded ? NandOk : FromHostError(action, host_path);
}

/// What is at the host path when it is there but is no regular file, such as a folder or a pipe; nothing otherwise. A
/// regular file of any length is one, as the C library's files may be.
std::optional<const char*> DescribeOtherThanRegularFile(const std::string& host_path, struct stat* status)
{
    if (stat(host_path.c_str(), status) != 0 || S_ISREG(status->st_mode))
        return std::nullopt;
    return S_ISDIR(status->st_mode) ? std::strerror(EISDIR) : "not a regular file";
}

/// What is at the host path when it is there but is no file that the console can hold: no regular file, or one of
/// 4 GiB or more, whose length the console cannot address; nothing otherwise.
std::optional<const char*> DescribeOtherThanFile(const std::string& host_path)
{
    struct stat status = {};
    if (const auto other = DescribeOtherThanRegularFile(host_path, &status))
        return other;
    return S_ISREG(status.st_mode) && std::cmp_greater(status.st_size, UINT32_MAX) ? std::optional("4 GiB or larger")
                                                                                   : std::nullopt;
}

/// What is there but is no file is no file to the console, which would otherwise stop on it; the host is still told
/// what it is.
NandResult ReportOtherThanFile(const std::string& host_path, const char* what)
{
    std::fprintf(stderr, "kestrova: cannot open %s: %s\n", host_path.c_str(), what);
    return NandNoSuchFile;
}

int ToOpenFlags(uint8_t access)
{
    if ((access & NandAccessWrite) == 0)
        return O_RDONLY;
    return (access & NandAccessRead) != 0 ? O_RDWR : O_WRONLY;
}

bool SyncPath(const std::string& host_path, int flags)
{
    HostFile file;
    return file.Open(host_path, flags) && file.Sync() && file.Close();
}

/// Waits until the entries of the folder that holds the host path are on the medium.
bool SyncFolderOf(const std::string& host_path)
{
    return SyncPath(host_path.substr(0, host_path.rfind('/')), O_RDONLY | O_DIRECTORY);
}

/// The path of a new file beside `host_path`, its last six characters 'X': the old name, cut where the host's longest
/// name would be exceeded, between replacement_prefix and replacement_suffix.
std::string MakeReplacementPath(const std::string& host_path)
{
    const size_t slash = host_path.rfind('/') + 1;
    const std::string name = host_path.substr(slash, NAME_MAX - replacement_prefix.size() - replacement_suffix.size());
    return host_path.substr(0, slash).append(replacement_prefix).append(name).append(replacement_suffix);
}

/// Makes the last six characters of the path new letters or digits, as the host's mkostemp does.
void MakeUnique(std::string* path)
{
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The name needs to be unique, not secret: a name that is taken is made anew.
    static std::minstd_rand random(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() ^ getpid()));
    for (char& c : std::span(*path).last(replacement_suffix.size() - 1))
        c = letters[random() % letters.size()];
}

/// Marks a new file as unfinished under the name that it has or is to get, which only the flash does. Where the host
/// has no extended attributes it goes unmarked, and then nothing ever removes it.
void Mark(const HostFile& file, const std::string& path)
{
    file.SetAttribute(console::flash_unfinished_mark, std::string_view(path).substr(path.rfind('/') + 1));
}

/// Gives a file made without a name the name `*path`, marked first, or another unique one when that is taken.
bool LinkUnique(const HostFile& file, std::string* path)
{
    for (int attempt = 0; attempt < unique_name_tries; ++attempt, MakeUnique(path)) {
        Mark(file, *path);
        if (file.Link(*path))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

/// Whether linking failed because the host refuses it for every such file, and not for want of room or the like.
bool IsRefusal(int error)
{
    return error == ENOENT || error == EPERM || error == EACCES || error == EINVAL || error == EXDEV ||
           error == EOPNOTSUPP;
}

/// Makes a file with no name in `folder`, with the permissions, owner and group of `model` where that is open, else
/// with those that the host gives a new file.
bool MakeUnnamed(HostFile* made, const std::string& folder, const HostFile& model)
{
    // O_TMPFILE holds O_DIRECTORY, so Open takes the folder, and the file that it makes there is a regular one.
    return model.IsOpen() ? made->CreateUnnamed(folder, model) : made->Open(folder, O_TMPFILE | O_WRONLY);
}

/// Makes a file at `*path`, whose last six characters are made unique, as MakeUnnamed does but named.
bool MakeNamed(HostFile* made, std::string* path, const HostFile& model)
{
    if (model.IsOpen())
        return made->CreateUnique(path, model);
    for (int attempt = 0; attempt < unique_name_tries; ++attempt) {
        MakeUnique(path);
        if (made->Open(*path, O_WRONLY | O_CREAT | O_EXCL) || errno != EEXIST)
            return made->IsOpen();
    }
    return false;
}

/// Makes the new file of one written alone in `folder` with no name, where the host can also give it one at the close.
/// Whether it can is tried once, on a file of its own: a write must never fail at the close for it.
bool CreateUnnamed(HostFile* replacement, const std::string& folder, const NANDFileInfo& file)
{
    if (faults.named_new_files || naming == Naming::Refused || !MakeUnnamed(replacement, folder, file.file))
        return false;
    if (naming == Naming::Works)
        return true;
    HostFile trial;
    std::string path = MakeReplacementPath(file.host_path);
    MakeUnique(&path);
    if (!MakeUnnamed(&trial, folder, file.file))
        return false;
    if (LinkUnique(trial, &path)) {
        unlink(path.c_str());
        naming = Naming::Works;
        return true;
    }
    if (IsRefusal(errno))
        naming = Naming::Refused;
    return false;
}

/// Before the first write to a file opened to write alone, makes the new file that replaces it when it is closed,
/// beside it, so that both are on one medium and the replacing is one step; where there is no old file, it is made
/// where the file is to be. It has no name where the host allows that, and else a hidden one, marked as unfinished.
/// When it cannot be made, the next write tries again, and none goes to the old file.
NandResult BeginReplacement(NANDFileInfo* file)
{
    if (!file->replace)
        return NandOk;
    const std::string folder = file->host_path.substr(0, file->host_path.rfind('/') + 1);
    std::string path = MakeReplacementPath(file->host_path);
    HostFile replacement;
    const bool unnamed = CreateUnnamed(&replacement, folder, *file);
    if (unnamed)
        MakeUnique(&path);
    else if (MakeNamed(&replacement, &path, file->file))
        Mark(replacement, path);
    else
        return FromHostError("make a new file beside", file->host_path);
    file->file = std::move(replacement);
    file->replacement_path = path;
    file->unnamed = unnamed;
    file->replace = false;
    return NandOk;
}

/// Gives the new file of one written alone its name, unless it has one.
bool GiveName(NANDFileInfo* file)
{
    if (file->unnamed && LinkUnique(file->file, &file->replacement_path))
        file->unnamed = false;
    return !file->unnamed;
}

/// Gives the new file that has no name, written alone where there was no file, the file's name, only while that is
/// still free, in one step that survives a power cut.
NandResult PutInPlace(NANDFileInfo* file)
{
    file->unnamed = false;
    file->replacement_path.clear();
    const bool placed = file->file.Sync() && file->file.Link(file->host_path);
    const int error = errno;
    // Once it has its name, it is whole on the medium.
    file->file.Close();
    if (!placed)
        return ReportHostError(error, "make", file->host_path);
    return ToResult(SyncFolderOf(file->host_path), "make", file->host_path);
}

/// Puts the new file of one opened to write alone, whose writes all succeeded, in the old one's place, in one step that
/// survives a power cut; drops it instead when it cannot be kept whole. In its place, its mark no longer names it and
/// goes.
NandResult Replace(NANDFileInfo* file)
{
    if (file->fresh && file->unnamed)
        return PutInPlace(file);
    const bool named = file->file.Sync() && GiveName(file);
    const bool has_name = !std::exchange(file->unnamed, false);
    const std::string replacement = std::exchange(file->replacement_path, {});
    const std::string& host_path = file->host_path;
    if (named && file->file.Close() && std::rename(replacement.c_str(), host_path.c_str()) == 0) {
        lremovexattr(host_path.c_str(), console::flash_unfinished_mark);
        return ToResult(SyncFolderOf(host_path), "replace", host_path);
    }
    const int error = errno;
    file->file.Close();
    if (has_name)
        unlink(replacement.c_str());
    errno = error;
    return FromHostError("replace", host_path);
}

/// Once a write to the new file of one written alone has failed, that file can never replace the old one, and a name
/// that it has goes at once: a caller may stop on the failure without closing, and the medium must not keep it,
/// filled. Writes that follow still go to it, without a name, and closing drops it.
void Forsake(NANDFileInfo* file)
{
    if (!file->failed || file->replacement_path.empty())
        return;
    if (!std::exchange(file->unnamed, false))
        unlink(file->replacement_path.c_str());
    file->replacement_path.clear();
}

/// Whether the name is one that MakeReplacementPath and MakeUnique, or the host's mkostemp, may have made: a letter or
/// digit for each X.
bool IsUniquePart(std::string_view part)
{
    return part.size() == replacement_suffix.size() && part.front() == replacement_suffix.front() &&
           std::all_of(part.begin() + 1, part.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

bool IsReplacementName(std::string_view name)
{
    constexpr size_t shortest_name = 1;
    return name.size() >= replacement_prefix.size() + shortest_name + replacement_suffix.size() &&
           name.starts_with(replacement_prefix) && IsUniquePart(name.substr(name.size() - replacement_suffix.size()));
}

/// Removes the file at the path, named `name`, when its mark names it; a mark that names another file, such as one that
/// a player renamed, goes, and the file stays.
void RemoveIfUnfinished(const std::string& path, std::string_view name)
{
    char mark[NAME_MAX + 1];
    const ssize_t length = lgetxattr(path.c_str(), console::flash_unfinished_mark, mark, sizeof(mark));
    if (length < 0)
        return;
    if (std::string_view(mark, static_cast<size_t>(length)) == name)
        unlink(path.c_str());
    else
        lremovexattr(path.c_str(), console::flash_unfinished_mark);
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

/// Removes, anywhere on the flash's own mount, the new files that writes or closes cut short left: regular files,
/// reached through no link, whose mark names them. Nothing that cannot be read stops it.
void RemoveUnfinished()
{
    Walk walk;
    if (const std::optional<Entry> root = LookAt(claimed_root, ""))
        Enter(&walk, claimed_root, ".", console::GetConfig().flash_root, *root);
    while (!walk.empty()) {
        if (const dirent* entry = readdir(walk.back().entries.get()))
            Visit(&walk, *entry);
        else
            walk.pop_back();
    }
}

/// The open(2) flags of a mode of fopen: 'r', 'w' or 'a', then '+' to read and write too and 'x' for a new file only,
/// other letters changing nothing here. Nothing for a mode that fopen refuses.
std::optional<int> ToStreamOpenFlags(std::string_view mode)
{
    int flags = 0;
    if (mode.starts_with('r'))
        flags = O_RDONLY;
    else if (mode.starts_with('w'))
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    else if (mode.starts_with('a'))
        flags = O_WRONLY | O_CREAT | O_APPEND;
    else
        return std::nullopt;
    // What follows a ',' names a character set.
    const std::string_view letters = mode.substr(1, mode.find(',') - 1);
    if (letters.find('+') != std::string_view::npos)
        flags = (flags & ~O_ACCMODE) | O_RDWR;
    if (letters.find('x') != std::string_view::npos)
        flags |= O_EXCL;
    return flags;
}

void ReleaseFlash()
{
    if (claimed_root >= 0)
        close(std::exchange(claimed_root, -1));
}

/// Word that a restart leaves in the environment for the program that it runs again: the descriptor of the flash's
/// root, left open and locked through the exec, so that no other program takes the folder while this one starts again,
/// then the device and number of that folder, by which the program run again knows the descriptor for its own.
constexpr const char* held_root_variable = "KESTROVA_SAVE_FOLDER_LOCK";

/// A power-off hook. At a restart the lock goes on to the program run again, which adopts it (TakeHeldRoot).
void ReleaseOrHandOverFlash()
{
    if (claimed_root < 0 || !console::IsRestarting())
        return ReleaseFlash();
    struct stat folder = {};
    const int flags = fcntl(claimed_root, F_GETFD);
    if (fstat(claimed_root, &folder) != 0 || flags < 0 || fcntl(claimed_root, F_SETFD, flags & ~FD_CLOEXEC) != 0)
        return ReleaseFlash();
    const std::string word =
        std::to_string(claimed_root) + " " + std::to_string(folder.st_dev) + " " + std::to_string(folder.st_ino);
    setenv(held_root_variable, word.c_str(), 1);
}

/// Reads the number at the start of `*text` and the one space after it, unless it ends the text.
template <typename Number>
bool ReadNumber(std::string_view* text, Number* number)
{
    const std::from_chars_result read = std::from_chars(text->data(), text->data() + text->size(), *number);
    if (read.ec != std::errc())
        return false;
    text->remove_prefix(static_cast<size_t>(read.ptr - text->data()));
    if (text->empty())
        return true;
    if (text->size() == 1 || text->front() != ' ')
        return false;
    text->remove_prefix(1);
    return true;
}

/// The descriptor that the word names, when it is as a restart of this program leaves it: past the standard ones, and
/// of the folder that the word names; -1 otherwise.
int FindNamedFolder(std::string_view word, struct stat* held)
{
    int folder = -1;
    dev_t device = 0;
    ino_t number = 0;
    if (!ReadNumber(&word, &folder) || !ReadNumber(&word, &device) || !ReadNumber(&word, &number) || !word.empty())
        return -1;
    if (folder <= STDERR_FILENO || fstat(folder, held) != 0 || !S_ISDIR(held->st_mode) || held->st_dev != device ||
        held->st_ino != number)
        return -1;
    return folder;
}

/// Whether `folder`, open on the folder `held`, holds the lock of the root, as the descriptor that a restart hands on
/// does; `*of_root` tells whether `held` is the root. The root opened anew then cannot be locked, and flock succeeds
/// again only on the open file that holds the lock. No lock is taken through `folder` otherwise.
bool HoldsLockOfRoot(int folder, const struct stat& held, const std::string& root, bool* of_root)
{
    const int fresh = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat wanted = {};
    *of_root = fresh >= 0 && fstat(fresh, &wanted) == 0 && wanted.st_dev == held.st_dev && wanted.st_ino == held.st_ino;
    const bool holds = *of_root && flock(fresh, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK &&
                       flock(folder, LOCK_EX | LOCK_NB) == 0;
    if (fresh >= 0)
        close(fresh);
    return holds;
}

/// The root that the run before a restart left open and locked, now close-on-exec again, or -1. The word is read once.
/// Any other word is ignored, and said. A folder that the word names but that is not the root, as when the save folder
/// moved away meanwhile, is closed, which lets its lock go where this program alone held it; any other descriptor,
/// which is not known to be this program's, is left alone.
int TakeHeldRoot(const std::string& root)
{
    const char* const note = std::getenv(held_root_variable);
    if (!note)
        return -1;
    const std::string word = note;
    unsetenv(held_root_variable);
    struct stat held = {};
    bool of_root = false;
    const int folder = FindNamedFolder(word, &held);
    if (folder >= 0 && HoldsLockOfRoot(folder, held, root, &of_root) && fcntl(folder, F_SETFD, FD_CLOEXEC) == 0)
        return folder;
    if (folder >= 0 && !of_root)
        close(folder);
    std::fprintf(stderr, "kestrova: ignoring %s=%s, which is no lock of the save folder %s\n", held_root_variable,
                 word.c_str(), root.c_str());
    return -1;
}

/// The root, opened and locked anew: -1 when another program holds it, or when the host cannot lock it, which is said.
int LockRoot(const std::string& root, bool* in_use)
{
    // A program started again in its place inherits this only through ReleaseOrHandOverFlash.
    const int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0 && flock(folder, LOCK_EX | LOCK_NB) == 0)
        return folder;
    const int error = errno;
    *in_use = error == EWOULDBLOCK;
    if (!*in_use)
        std::fprintf(stderr,
                     "kestrova: the save folder %s cannot be locked (%s), so another program could use it too\n",
                     root.c_str(), std::strerror(error));
    if (folder >= 0)
        close(folder);
    return -1;
}

} // namespace

NandResult NANDInit()
{
    if (const NandResult fault = BeginCall())
        return fault;
    const std::filesystem::path root = console::GetConfig().flash_root;
    if (root.empty())
        return NandAccessDenied;

    std::error_code error;
    std::filesystem::path folder = root / console::flash_home;
    std::filesystem::create_directories(folder, error);
    if (!error)
        std::filesystem::create_directory(folder = root / "tmp", error);
    if (!error)
        return NandOk;
    if (error.value() == ENOENT)
        return Report(NandAccessDenied, "make the folder", folder, error.message().c_str());
    return ReportHostError(error.value(), "make the folder", folder);
}

namespace {

/// Sets `file` up for the host path, to be opened with `access`.
void Ready(NANDFileInfo* file, const std::string& host_path, uint8_t access)
{
    file->position = 0;
    // What is written to a file opened to write alone replaces it whole, but only once it is closed.
    file->replace = (access & NandAccessRead) == 0;
    file->replacement_path.clear();
    file->unnamed = false;
    file->failed = false;
    file->fresh = false;
    file->host_path = host_path;
}

/// Opens the file at the flash path to write alone, as NANDOpen does, or, where there is none, to be made whole at the
/// close; a regular file of any length is one. What is there but is no regular file is refused, without a word.
NandResult OpenToReplace(std::string_view path, NANDFileInfo* file)
{
    if (const NandResult fault = BeginCall())
        return fault;
    const auto host_path = GetFlashHostPath(path);
    if (!host_path)
        return NandNoSuchFile;
    Ready(file, *host_path, NandAccessWrite);
    struct stat status = {};
    if (DescribeOtherThanRegularFile(*host_path, &status))
        return NandAccessDenied;
    if (file->file.Open(*host_path, O_WRONLY))
        return NandOk;
    file->fresh = errno == ENOENT;
    return file->fresh ? NandOk : FromHostError("open", *host_path);
}

} // namespace

NandResult NANDOpen(const char* path, NANDFileInfo* file, uint8_t access)
{
    if (const NandResult fault = BeginCall())
        return fault;
    const auto host_path = GetFlashHostPath(path);
    if (!host_path)
        return NandNoSuchFile;
    if ((access & (NandAccessRead | NandAccessWrite)) == 0)
        return NandAccessDenied;
    Ready(file, *host_path, access);
    // Looked at first, so that no device is opened; HostFile turns away what takes its place before the opening.
    if (const auto other = DescribeOtherThanFile(*host_path))
        return ReportOtherThanFile(*host_path, *other);
    if (file->file.Open(*host_path, ToOpenFlags(access)))
        return NandOk;
    const int error = errno;
    if (const auto other = DescribeOtherThanFile(*host_path))
        return ReportOtherThanFile(*host_path, *other);
    return ReportHostError(error, "open", *host_path);
}

NandResult NANDClose(NANDFileInfo* file)
{
    // A power cut in the close may come once the new file has its name and before it takes the old one's place.
    if (faults.calls + 1 == faults.kill_at_call && !file->replacement_path.empty() && file->file.Sync())
        GiveName(file);
    if (const NandResult fault = BeginCall())
        return fault;
    if (!file->replacement_path.empty())
        return Replace(file);
    return file->file.Close() ? NandOk : Report(NandIoError, "close", file->host_path, std::strerror(errno));
}

int32_t NANDRead(NANDFileInfo* file, void* to, uint32_t length)
{
    if (const NandResult fault = BeginCall())
        return fault;
    const auto count = file->file.ReadAt(file->position, to, std::min<uint32_t>(length, INT32_MAX));
    if (!count)
        return FromHostError("read", file->host_path);
    file->position += *count;
    return static_cast<int32_t>(*count);
}

namespace {

NandResult Write(NANDFileInfo* file, const void* from, uint32_t length)
{
    if (const NandResult fault = BeginCall())
        return fault;
    if (uint64_t{file->position} + length > INT32_MAX)
        return NandIoError;
    if (const NandResult result = BeginReplacement(file))
        return result;
    if (!file->file.WriteAt(file->position, from, length))
        return FromHostError("write", file->host_path);
    file->position += length;
    return NandOk;
}

} // namespace

int32_t NANDWrite(NANDFileInfo* file, const void* from, uint32_t length)
{
    if (faults.calls + 1 == faults.kill_at_call && BeginReplacement(file) == NandOk)
        file->file.WriteAt(file->position, from, length / 2);
    const NandResult result = Write(file, from, length);
    // A file written alone that misses a part must not replace the old one.
    file->failed |= result != NandOk;
    Forsake(file);
    return result == NandOk ? static_cast<int32_t>(length) : result;
}

NandResult NANDGetLength(NANDFileInfo* file, uint32_t* length)
{
    if (const NandResult fault = BeginCall())
        return fault;
    const auto found = file->file.GetLength();
    *length = found.value_or(0);
    return ToResult(found.has_value(), "measure", file->host_path);
}

NandResult NANDCreate(const char* path, uint8_t /*permissions*/, uint8_t /*attributes*/)
{
    if (const NandResult fault = BeginCall())
        return fault;
    const auto host_path = GetFlashHostPath(path);
    if (!host_path)
        return NandAccessDenied;
    HostFile file;
    if (file.Open(*host_path, O_WRONLY | O_CREAT | O_EXCL) && file.Close())
        return NandOk;
    // What is missing here is a folder, and that must not pass for harmless.
    const int error = errno;
    if (error == ENOENT)
        return Report(NandAccessDenied, "create", *host_path, std::strerror(error));
    return ReportHostError(error, "create", *host_path);
}

NandResult NANDDelete(const char* path)
{
    if (const NandResult fault = BeginCall())
        return fault;
    const auto host_path = GetFlashHostPath(path, console::LastLink::Keep);
    return host_path ? ToResult(unlink(host_path->c_str()) == 0, "delete", *host_path) : NandNoSuchFile;
}

NandResult NANDMove(const char* path, const char* directory)
{
    if (const NandResult fault = BeginCall())
        return fault;
    const auto source = GetFlashHostPath(path);
    if (!source)
        return NandNoSuchFile;
    HostFile moved;
    if (!moved.Open(*source, O_RDONLY))
        return FromHostError("move", *source);

    const auto folder_path = GetFlashHostPath(directory);
    HostFile folder;
    if (!folder_path)
        return NandAccessDenied;
    if (!folder.Open(*folder_path, O_RDONLY | O_DIRECTORY))
        return Report(NandAccessDenied, "move a file into", *folder_path, std::strerror(errno));
    const std::string target = *folder_path + source->substr(source->rfind('/'));
    // A file that the player made private, or gave to a group, stays so once it is replaced.
    if (!moved.TakePermissionsOf(target) || !moved.Sync() || !moved.Close())
        return FromHostError("move", *source);
    return ToResult(std::rename(source->c_str(), target.c_str()) == 0 && folder.Sync(), "replace", target);
}

NandResult NANDGetHomeDir(std::string* path)
{
    if (const NandResult fault = BeginCall())
        return fault;
    path->assign("/").append(console::flash_home);
    return NandOk;
}

NandResult NANDCheck(uint32_t blocks, uint32_t files, uint32_t* answer)
{
    if (const NandResult fault = BeginCall())
        return fault;
    struct statvfs medium = {};
    const std::string& root = console::GetConfig().flash_root;
    if (statvfs(root.c_str(), &medium) != 0)
        return Report(NandAccessDenied, "measure the free space of", root, std::strerror(errno));

    const uint64_t free_blocks = uint64_t{medium.f_bavail} * medium.f_frsize / nand_block_size;
    // Some host file systems have no limit on files, and then report none at all.
    const uint64_t free_files = medium.f_files == 0 ? UINT64_MAX : medium.f_favail;
    *answer = 0;
    if (blocks > std::min(free_blocks, faults.free_blocks))
        *answer |= NandHomeLacksBlocks | NandSystemLacksBlocks;
    if (files > std::min(free_files, faults.free_files))
        *answer |= NandHomeLacksFiles | NandSystemLacksFiles;
    return NandOk;
}

namespace console {

std::optional<std::string> GetFlashHostPath(std::string_view path, LastLink last)
{
    const std::string& root = GetConfig().flash_root;
    if (root.empty() || path.starts_with('/'))
        return ConfinePath(root, path, last);
    // The home is looked at from the flash's root, as it may itself be a link, which must not lead out either.
    const std::optional<std::string> home = ConfinePath(root, flash_home);
    return home ? ConfinePath(*home, path, last) : std::nullopt;
}

bool ClaimFlash()
{
    ReleaseFlash();
    const std::string& root = GetConfig().flash_root;
    std::error_code error;
    std::filesystem::create_directories(root, error);
    bool in_use = false;
    int folder = TakeHeldRoot(root);
    if (folder < 0)
        folder = LockRoot(root, &in_use);
    // A host that cannot lock this folder at all lets the program go on, but then removes nothing.
    if (folder < 0)
        return !in_use;
    claimed_root = folder;
    AtPowerOff(ReleaseOrHandOverFlash);
    RemoveUnfinished();
    return true;
}

void FailFlashCall(int n, NandResult result)
{
    ResetAtPowerOff();
    faults.fail_at_call = faults.calls + n;
    faults.failure = result;
}

void KillAtFlashCall(int n)
{
    ResetAtPowerOff();
    faults.kill_at_call = faults.calls + n;
}

void NameNewFilesAtOnce()
{
    ResetAtPowerOff();
    faults.named_new_files = true;
}

void LimitFlash(uint32_t free_blocks, uint32_t free_files)
{
    ResetAtPowerOff();
    faults.free_blocks = free_blocks;
    faults.free_files = free_files;
}

int GetFlashCallCount()
{
    return faults.calls;
}

std::FILE* OpenFlashFile(const std::string& host_path, const char* mode)
{
    const std::optional<int> flags = ToStreamOpenFlags(mode);
    HostFile opened;
    struct stat status = {};
    if (!flags || DescribeOtherThanRegularFile(host_path, &status) || !opened.Open(host_path, *flags))
        return nullptr;
    const int descriptor = opened.Release();
    // The file reads and writes as one that fopen opened.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(descriptor, mode);
    if (!file)
        close(descriptor);
    return file;
}

NandResult WriteFlashFileWhole(std::string_view path, std::string_view bytes)
{
    NANDFileInfo file;
    if (bytes.size() > INT32_MAX)
        return NandIoError;
    if (const NandResult opened = OpenToReplace(path, &file))
        return opened;
    const int32_t written = NANDWrite(&file, bytes.data(), static_cast<uint32_t>(bytes.size()));
    const NandResult closed = NANDClose(&file);
    return written < 0 ? NandResult(written) : closed;
}

bool IsOtherThanFlashFile(std::string_view path)
{
    const auto host_path = GetFlashHostPath(path);
    return host_path && DescribeOtherThanFile(*host_path).has_value();
}

} // namespace console
