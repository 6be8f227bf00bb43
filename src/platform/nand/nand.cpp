#include "platform/nand/nand.h"

#include "platform/console.h"
#include "platform/nand/fault_injection.h"
#include "platform/nand/flash_failures.h"
#include "platform/nand/replacement_copy.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

using console::GetFlashHostPath;
using console::HostFile;
using console::flash::BeginCall;
using console::flash::BeginReplacement;
using console::flash::DescribeOtherThanFile;
using console::flash::Forsake;
using console::flash::FromHostError;
using console::flash::GetFreeBlocksLimit;
using console::flash::GetFreeFilesLimit;
using console::flash::GiveName;
using console::flash::IsKilledAtNextCall;
using console::flash::ReadyFile;
using console::flash::Replace;
using console::flash::Report;
using console::flash::ReportHostError;
using console::flash::ToResult;

namespace {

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

NandResult NANDOpen(const char* path, NANDFileInfo* file, uint8_t access)
{
    if (const NandResult fault = BeginCall())
        return fault;
    const auto host_path = GetFlashHostPath(path);
    if (!host_path)
        return NandNoSuchFile;
    if ((access & (NandAccessRead | NandAccessWrite)) == 0)
        return NandAccessDenied;
    ReadyFile(file, *host_path, access);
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
    if (IsKilledAtNextCall() && !file->replacement_path.empty() && file->file.Sync())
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
    if (IsKilledAtNextCall() && BeginReplacement(file) == NandOk)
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
    if (blocks > std::min(free_blocks, GetFreeBlocksLimit()))
        *answer |= NandHomeLacksBlocks | NandSystemLacksBlocks;
    if (files > std::min(free_files, GetFreeFilesLimit()))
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

} // namespace console
