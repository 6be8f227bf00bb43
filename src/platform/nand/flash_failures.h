#pragma once

#include "platform/nand/nand.h"

#include <sys/stat.h>

#include <optional>
#include <string>

// How the flash's calls turn the host's failures into results. The console's messages name no file, so a failure that
// is more than a missing file also says on stderr which path failed, and why.

namespace console::flash {

/// `result`, said on stderr with the path and `reason` unless it is NandOk or NandNoSuchFile.
NandResult Report(NandResult result, const char* action, const std::string& host_path, const char* reason);

/// The failure `error` of a host call, reported. A read-only medium is said of the save folder instead.
NandResult ReportHostError(int error, const char* action, const std::string& host_path);

/// The failure of a host call that left its cause in `errno`, reported.
NandResult FromHostError(const char* action, const std::string& host_path);

NandResult ToResult(bool succeeded, const char* action, const std::string& host_path);

/// What is at the host path when it is there but is no regular file, such as a folder or a pipe; nothing otherwise. A
/// regular file of any length is one, as the C library's files may be.
std::optional<const char*> DescribeOtherThanRegularFile(const std::string& host_path, struct stat* status);

/// What is at the host path when it is there but is no file that the console can hold: no regular file, or one of
/// 4 GiB or more, whose length the console cannot address; nothing otherwise.
std::optional<const char*> DescribeOtherThanFile(const std::string& host_path);

} // namespace console::flash
