#pragma once

#include "platform/nand/nand.h"

#include <cstdio>
#include <string>
#include <string_view>

// The flash's files as a game's scripts reach them: opened for the C library's streams, written whole, and looked at.

namespace console {

/// Opens the file at a host path that GetFlashHostPath gave, for the C library, as fopen does with `mode`. Every
/// regular file opens, whatever its length; a folder, a pipe or a device is none: it is looked at before anything is
/// opened, so that no pipe or device is, and what the opening finds is looked at again, in case something else took the
/// file's place meanwhile; nothing waits. Null when there is no such file or the mode is refused.
std::FILE* OpenFlashFile(const std::string& host_path, const char* mode);

/// Writes `bytes` to the file at the flash path whole or not at all, as the flash writes a file opened to write alone,
/// and makes the file where there is none: until the end, and for ever when it fails or the program is killed, the old
/// file keeps every byte, and a file that was not there is not there. A regular file of any length is replaced; a
/// folder, a pipe or a device is refused, NandAccessDenied without a word, and nothing waits. The opening, the write
/// and the close are flash calls of their own, which the flash's faults count.
NandResult WriteFlashFileWhole(std::string_view path, std::string_view bytes);

/// Whether something is at the flash path that NANDOpen takes for no file, such as a folder or a pipe. Unlike the
/// opening, this says nothing on stderr, and it is no flash call.
bool IsOtherThanFlashFile(std::string_view path);

} // namespace console
