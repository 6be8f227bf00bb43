#pragma once

#include "platform/nand/nand.h"

#include <cstdint>
#include <string>
#include <string_view>

// The new file that a file opened to write alone is written to, beside it, and that takes its place in one step at the
// close: its naming, its mark of an unfinished write, and its link to a name once it is whole.

namespace console::flash {

/// Sets `file` up for the host path, to be opened with `access`: opened to write alone, it is replaced at the close.
void ReadyFile(NANDFileInfo* file, const std::string& host_path, uint8_t access);

/// Before the first write to a file opened to write alone, makes the new file that replaces it when it is closed,
/// beside it, so that both are on one medium and the replacing is one step; where there is no old file, it is made
/// where the file is to be. It has no name where the host allows that, and else a hidden one, marked as unfinished.
/// When it cannot be made, the next write tries again, and none goes to the old file.
NandResult BeginReplacement(NANDFileInfo* file);

/// Gives the new file of one written alone its name, unless it has one.
bool GiveName(NANDFileInfo* file);

/// Puts the new file of one opened to write alone, whose writes all succeeded, in the old one's place, in one step that
/// survives a power cut; drops it instead when it cannot be kept whole. In its place, its mark no longer names it and
/// goes.
NandResult Replace(NANDFileInfo* file);

/// Once a write to the new file of one written alone has failed, that file can never replace the old one, and a name
/// that it has goes at once: a caller may stop on the failure without closing, and the medium must not keep it,
/// filled. Writes that follow still go to it, without a name, and closing drops it.
void Forsake(NANDFileInfo* file);

/// Whether the name is one that the new files are given, or that the host's mkostemp may have made of the same form.
bool IsReplacementName(std::string_view name);

} // namespace console::flash
