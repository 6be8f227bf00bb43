#pragma once

// The console's two memory banks are two address ranges, reserved at first use: 128 MiB of MEM1 and 896 MiB of MEM2.
// A bank's arena [Lo, Hi) is what nobody has claimed yet; memory is claimed, for good, by raising Lo.

void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void OSSetMEM1ArenaLo(void* low);

void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM2ArenaLo(void* low);
