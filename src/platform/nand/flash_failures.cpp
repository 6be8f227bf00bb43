// How the flash turns the host's failures, and what it finds where a file should be, into its results and lines on
// stderr.

#include "platform/nand/flash_failures.h"

#include "platform/console.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

NandResult ToNandResult(int error)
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

/// A read-only medium refuses every change, even to a file that is not there, so it is the folder that is named.
NandResult ReportReadOnly()
{
    std::fprintf(stderr, "kestrova: the save folder %s is read-only\n", console::GetConfig().flash_root.c_str());
    return NandAccessDenied;
}

} // namespace

namespace console::flash {

NandResult Report(NandResult result, const char* action, const std::string& host_path, const char* reason)
{
    if (result != NandOk && result != NandNoSuchFile)
        std::fprintf(stderr, "kestrova: cannot %s %s: %s\n", action, host_path.c_str(), reason);
    return result;
}

NandResult ReportHostError(int error, const char* action, const std::string& host_path)
{
    if (error == EROFS)
        return ReportReadOnly();
    return Report(ToNandResult(error), action, host_path, std::strerror(error));
}

NandResult FromHostError(const char* action, const std::string& host_path)
{
    return ReportHostError(errno, action, host_path);
}

NandResult ToResult(bool succeeded, const char* action, const std::string& host_path)
{
    return succeeded ? NandOk : FromHostError(action, host_path);
}

std::optional<const char*> DescribeOtherThanRegularFile(const std::string& host_path, struct stat* status)
{
    if (stat(host_path.c_str(), status) != 0 || S_ISREG(status->st_mode))
        return std::nullopt;
    return S_ISDIR(status->st_mode) ? std::strerror(EISDIR) : "not a regular file";
}

std::optional<const char*> DescribeOtherThanFile(const std::string& host_path)
{
    struct stat status = {};
    if (const auto other = DescribeOtherThanRegularFile(host_path, &status))
        return other;
    return S_ISREG(status.st_mode) && std::cmp_greater(status.st_size, UINT32_MAX) ? std::optional("4 GiB or larger")
                                                                                   : std::nullopt;
}

} // namespace console::flash
