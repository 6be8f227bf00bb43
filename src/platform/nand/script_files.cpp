// The files that a game's scripts open through the C library, and write whole.

#include "platform/nand/script_files.h"

#include "platform/nand/fault_injection.h"
#include "platform/nand/flash_failures.h"
#include "platform/nand/replacement_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>

namespace console {

namespace {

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

/// Opens the file at the flash path to write alone, as NANDOpen does, or, where there is none, to be made whole at the
/// close; a regular file of any length is one. What is there but is no regular file is refused, without a word.
NandResult OpenToReplace(std::string_view path, NANDFileInfo* file)
{
    if (const NandResult fault = flash::BeginCall())
        return fault;
    const auto host_path = GetFlashHostPath(path);
    if (!host_path)
        return NandNoSuchFile;
    flash::ReadyFile(file, *host_path, NandAccessWrite);
    struct stat status = {};
    if (flash::DescribeOtherThanRegularFile(*host_path, &status))
        return NandAccessDenied;
    if (file->file.Open(*host_path, O_WRONLY))
        return NandOk;
    file->fresh = errno == ENOENT;
    return file->fresh ? NandOk : flash::FromHostError("open", *host_path);
}

} // namespace

std::FILE* OpenFlashFile(const std::string& host_path, const char* mode)
{
    const std::optional<int> flags = ToStreamOpenFlags(mode);
    HostFile opened;
    struct stat status = {};
    if (!flags || flash::DescribeOtherThanRegularFile(host_path, &status) || !opened.Open(host_path, *flags))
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
    return host_path && flash::DescribeOtherThanFile(*host_path).has_value();
}

} // namespace console
