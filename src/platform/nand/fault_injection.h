#pragma once

#include "platform/nand/nand.h"

#include <cstdint>

// Faults that tests set on the flash, to watch a save survive a failing medium, a full one or a power cut: the program
// itself never sets one. Each lasts until power-off.

namespace console {

// n counts from now: 1 is the next flash call, 0 none.

/// Has the n-th call do nothing but return `result`.
void FailFlashCall(int n, NandResult result = NandIoError);

/// Kills the process with SIGKILL at the n-th call, like a power cut. A write first stores half of its bytes; a close
/// that would replace a file with a new one first gives the new file its name.
void KillAtFlashCall(int n);

/// Has the new files beside ones written alone get their names when they are made, as on a host that cannot make a
/// file without one.
void NameNewFilesAtOnce();

/// Has NANDCheck see no more free blocks and files than these.
void LimitFlash(uint32_t free_blocks, uint32_t free_files);

/// The number of flash calls since power-on.
int GetFlashCallCount();

} // namespace console

/// What the flash's own calls ask of the faults.
namespace console::flash {

/// Every flash call starts with this, and returns the result at once unless it is NandOk: the call is counted, killed
/// when KillAtFlashCall names it, and failed when FailFlashCall does.
NandResult BeginCall();

/// Whether KillAtFlashCall names the next call, which first does what a power cut in its middle would leave.
bool IsKilledAtNextCall();

bool AreNewFilesNamedAtOnce();

/// What LimitFlash set, or UINT64_MAX for no limit.
uint64_t GetFreeBlocksLimit();
uint64_t GetFreeFilesLimit();

} // namespace console::flash
