#pragma once

#include <squirrel.h>

/// Puts Squirrel's blob, io, system, math and string libraries into the table on top of the stack, as a console has
/// them: no command runs, there is no environment, and every path is one on the flash.
void RegisterStandardLibrary(SQVM* vm);

/// Renames a file within the flash; false on any failure.
bool RenameFlashFile(const char* from, const char* to);
