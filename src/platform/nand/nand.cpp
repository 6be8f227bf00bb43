#include "platform/nand/nand.h"

#include "platform/console.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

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
};

Faults faults;

/// The flash's root folder, open and locked while this program uses it.
int claimed_root = -1;

/// A new file beside one written alone is named "." + the old name + ".XXXXXX", the X made unique.
constexpr std::string_view replacement_prefix = ".";
constexpr std::string_view replacement_suffix = ".XXXXXX";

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

/// The failure of a host call that left its cause in `errno`, reported.
NandResult FromHostError(const char* action, const std::string& host_path)
{
    const int error = errno;
    return Report(FromHostError(error), action, host_path, std::strerror(error));
}

NandResult ToResult(bool succeeded, const char* action, const std::string& host_path)
{
    return succeeded ? NandOk : FromHostError(action, host_path);
}

/// HostFile turns away what is not a regular file with EACCES, which alone would blame the permissions.
const char* DescribeOpenError(const std::string& host_path, int error)
{
    struct stat status = {};
    if (error != EACCES || stat(host_path.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return std::strerror(error);
    return S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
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

/// Before the first write to a file opened to write alone, makes the new file that replaces it when it is closed: a
/// hidden one beside it, so that both are on one medium and the replacing is one step. Its name is the old one's, cut
/// where the host's longest name would be exceeded. When it cannot be made, the next write tries again, and none goes
/// to the old file.
NandResult BeginReplacement(NANDFileInfo* file)
{
    if (!file->replace)
        return NandOk;
    const size_t slash = file->host_path.rfind('/') + 1;
    const std::string name =
        file->host_path.substr(slash, NAME_MAX - replacement_prefix.size() - replacement_suffix.size());
    std::string path =
        file->host_path.substr(0, slash).append(replacement_prefix).append(name).append(replacement_suffix);
    HostFile replacement;
    if (!replacement.CreateUnique(&path, file->file))
        return FromHostError("make a new file beside", file->host_path);
    file->file = std::move(replacement);
    file->replacement_path = path;
    file->replace = false;
    return NandOk;
}

/// Puts the new file of one opened to write alone in the old one's place, in one step that survives a power cut; drops
/// it instead when a write to it failed, whose failure was reported then, or when it cannot be kept whole.
NandResult Replace(NANDFileInfo* file)
{
    const std::string replacement = std::exchange(file->replacement_path, {});
    const bool whole = !std::exchange(file->failed, false);
    const std::string& host_path = file->host_path;
    if (whole && file->file.Sync() && file->file.Close() && std::rename(replacement.c_str(), host_path.c_str()) == 0)
        return ToResult(SyncPath(host_path.substr(0, host_path.rfind('/')), O_RDONLY | O_DIRECTORY), "replace",
                        host_path);
    const int error = errno;
    file->file.Close();
    unlink(replacement.c_str());
    errno = error;
    return whole ? FromHostError("replace", host_path) : NandOk;
}

/// Whether the host's mkostemp may have made this name from one that ends in replacement_suffix: a letter or digit
/// for each X.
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

/// Removes the new files that writes killed before they closed left in the folder itself; links and folders stay.
void RemoveReplacements(std::string_view folder)
{
    const std::optional<std::string> host_folder = GetFlashHostPath(folder);
    if (!host_folder)
        return;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(*host_folder, error))
        if (IsReplacementName(entry.path().filename().native()) && entry.is_regular_file(error) &&
            !entry.is_symlink(error))
            unlink(entry.path().c_str());
}

void ReleaseFlash()
{
    if (claimed_root >= 0)
        close(std::exchange(claimed_root, -1));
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
    const NandResult result = error.value() == ENOENT ? NandAccessDenied : FromHostError(error.value());
    return Report(result, "make the folder", folder, error.message().c_str());
}

NandResult NANDOpen(const char* path, NANDFileInfo* file, uint8_t access)
{
    if (const NandResult fault = BeginCall())
        return fault;
    const auto host_path = GetFlashHostPath(path);
    if (!host_path)
        return NandNoSuchFile;
    if ((access & (NandAccessRead | NandAccessWrite)) == 0)
        return NandAccessDenied;
    file->position = 0;
    // What is written to a file opened to write alone replaces it whole, but only once it is closed.
    file->replace = (access & NandAccessRead) == 0;
    file->replacement_path.clear();
    file->failed = false;
    file->host_path = *host_path;
    if (file->file.Open(*host_path, ToOpenFlags(access)))
        return NandOk;
    const int error = errno;
    return Report(FromHostError(error), "open", *host_path, DescribeOpenError(*host_path, error));
}

NandResult NANDClose(NANDFileInfo* file)
{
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
    const NandResult result = error == ENOENT ? NandAccessDenied : FromHostError(error);
    return Report(result, "create", *host_path, std::strerror(error));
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
    if (!SyncPath(*source, O_RDONLY))
        return FromHostError("move", *source);

    const auto folder_path = GetFlashHostPath(directory);
    HostFile folder;
    if (!folder_path)
        return NandAccessDenied;
    if (!folder.Open(*folder_path, O_RDONLY | O_DIRECTORY))
        return Report(NandAccessDenied, "move a file into", *folder_path, std::strerror(errno));
    const std::string target = *folder_path + source->substr(source->rfind('/'));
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
    // A program started again in its place takes the lock anew, so it must not inherit this one.
    const int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return true;
    if (flock(folder, LOCK_EX | LOCK_NB) != 0) {
        // A host that cannot lock this folder at all lets the program go on, but then removes nothing.
        const bool in_use = errno == EWOULDBLOCK;
        close(folder);
        return !in_use;
    }
    claimed_root = folder;
    AtPowerOff(ReleaseFlash);
    RemoveReplacements("/tmp");
    RemoveReplacements(std::string("/").append(flash_home));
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

} // namespace console
