// The new file beside one written alone, from its making to its taking the old one's place.

#include "platform/nand/replacement_copy.h"

#include "platform/nand/fault_injection.h"
#include "platform/nand/flash_failures.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <random>
#include <span>
#include <utility>

namespace console::flash {

namespace {

/// A new file beside one written alone is named "." + the old name + ".XXXXXX", the X made unique.
constexpr std::string_view replacement_prefix = ".";
constexpr std::string_view replacement_suffix = ".XXXXXX";
/// How many names a new file tries before it gives up, each one made unique anew.
constexpr int unique_name_tries = 100;

/// Whether a file that the host made without a name can be given one, as a new file beside one written alone is at its
/// close. Found out once, by the first such file, before it is written.
enum class Naming { Unknown, Works, Refused };
Naming naming = Naming::Unknown;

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
    file.SetAttribute(flash_unfinished_mark, std::string_view(path).substr(path.rfind('/') + 1));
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
    if (AreNewFilesNamedAtOnce() || naming == Naming::Refused || !MakeUnnamed(replacement, folder, file.file))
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

/// Whether the name is one that MakeReplacementPath and MakeUnique, or the host's mkostemp, may have made: a letter or
/// digit for each X.
bool IsUniquePart(std::string_view part)
{
    return part.size() == replacement_suffix.size() && part.front() == replacement_suffix.front() &&
           std::all_of(part.begin() + 1, part.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

} // namespace

void ReadyFile(NANDFileInfo* file, const std::string& host_path, uint8_t access)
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

bool GiveName(NANDFileInfo* file)
{
    if (file->unnamed && LinkUnique(file->file, &file->replacement_path))
        file->unnamed = false;
    return !file->unnamed;
}

NandResult Replace(NANDFileInfo* file)
{
    if (file->fresh && file->unnamed)
        return PutInPlace(file);
    const bool named = file->file.Sync() && GiveName(file);
    const bool has_name = !std::exchange(file->unnamed, false);
    const std::string replacement = std::exchange(file->replacement_path, {});
    const std::string& host_path = file->host_path;
    if (named && file->file.Close() && std::rename(replacement.c_str(), host_path.c_str()) == 0) {
        lremovexattr(host_path.c_str(), flash_unfinished_mark);
        return ToResult(SyncFolderOf(host_path), "replace", host_path);
    }
    const int error = errno;
    file->file.Close();
    if (has_name)
        unlink(replacement.c_str());
    errno = error;
    return FromHostError("replace", host_path);
}

void Forsake(NANDFileInfo* file)
{
    if (!file->failed || file->replacement_path.empty())
        return;
    if (!std::exchange(file->unnamed, false))
        unlink(file->replacement_path.c_str());
    file->replacement_path.clear();
}

bool IsReplacementName(std::string_view name)
{
    constexpr size_t shortest_name = 1;
    return name.size() >= replacement_prefix.size() + shortest_name + replacement_suffix.size() &&
           name.starts_with(replacement_prefix) && IsUniquePart(name.substr(name.size() - replacement_suffix.size()));
}

} // namespace console::flash
