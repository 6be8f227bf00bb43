#pragma once

// The console's two memory banks are two address ranges, reserved at first use. A bank's arena [Lo, Hi) is what nobody
// has claimed yet; memory is claimed, for good, by raising Lo.

#include <cstddef>

/// The sizes of the banks, in bytes.
constexpr size_t mem1_size = size_t{128} << 20;
constexpr size_t mem2_size = size_t{896} << 20;

void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void OSSetMEM1ArenaLo(void* low);

void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM2ArenaLo(void* low);
