/*
 * Defines the allocators of both memory banks and routes requests to them. A request goes to the
 * system allocator first; when that is MEM1's and has no room, MEM2 is tried before the program
 * stops. A release finds its bank by address, so the system allocator may change while blocks are
 * held.
 */
#include "foundation/memory/memory.h"

#include "platform/mem/arena.h"
#include "platform/os/exit.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr size_t mem2_alignment = 32;
// For blocks of 8, 16, ... 1024 bytes: the first pool takes 16000 * 8 = 128000 bytes, all eight
// together 8448000.
constexpr nMixedAllocator::BlockCounts mem1_block_counts = {16000, 16000, 24000, 30000, 16000, 5000, 2000, 1000};

} // namespace

constinit nWiiAllocator MEM1_base_allocator(MEM_MIN_ALIGNMENT, __init_sys);
constinit nMixedAllocator MEM1_allocator(MEM1_base_allocator, mem1_block_counts);
constinit nWiiAllocator Wii::MEM2_allocator(mem2_alignment, __init_sys);
constinit nAllocator* System::system_allocator = &MEM1_allocator;

namespace {

/// What to do when the system allocator has no room.
void* FallBack(size_t size, size_t alignment)
{
    const bool from_mem1 = System::system_allocator == &MEM1_allocator;
    // When MEM2 was the one that failed, there is nothing left to try. The raised alignment keeps
    // MEM2's blocks at 32 bytes or more.
    if (void* block = from_mem1 ? Wii::MEM2_allocator.AllocAligned(size, std::max(alignment, mem2_alignment)) : nullptr)
        return block;
    StopForWantOfMemory(size);
}

} // namespace

void StopForWantOfMemory(size_t size)
{
    const bool from_mem1 = System::system_allocator == &MEM1_allocator;
    // Sized by the longest possible text, the largest 64-bit count, and kept on the stack because
    // the heap has just run out.
    char message[sizeof "Failed to allocate 18446744073709551615 byte(s) of memory (MEM1)."];
    std::snprintf(message, sizeof message, "Failed to allocate %zu byte(s) of memory (%s).", size,
                  from_mem1 ? "MEM1" : "MEM2");
    OSPanic(__FILE__, __LINE__, message);
}

void __init_sys()
{
    static bool done = false;
    // Marked as done before the work starts, so that a call arriving during the set-up returns at
    // once.
    if (std::exchange(done, true))
        return;

    if (!MEM1_allocator.Init(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi()))
        OSPanic(__FILE__, __LINE__, "MEM1 heap creation failure.\n");
    // Leaves the arena empty: its whole range now belongs to the heap.
    OSSetMEM1ArenaLo(OSGetMEM1ArenaHi());

    if (!Wii::MEM2_allocator.Init(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi()))
        OSPanic(__FILE__, __LINE__, "MEM2 heap creation failure.\n");
    OSSetMEM2ArenaLo(OSGetMEM2ArenaHi());
}

void* __sys_alloc(size_t size)
{
    void* block = System::system_allocator->Alloc(size);
    return block ? block : FallBack(size, MEM_MIN_ALIGNMENT);
}

void* __sys_alloc_aligned(size_t size, size_t alignment)
{
    void* block = System::system_allocator->AllocAligned(size, alignment);
    return block ? block : FallBack(size, alignment);
}

void __sys_free(void* block)
{
    // The range includes the pools, whose memory comes from the base heap.
    if (MEM1_base_allocator.Contains(block))
        MEM1_allocator.Free(block);
    else
        Wii::MEM2_allocator.Free(block);
}

void* WiiMEM2_malloc(size_t size)
{
    return Wii::MEM2_allocator.Alloc(size);
}

void* WiiMEM2_malloc_aligned(size_t size, size_t alignment)
{
    return Wii::MEM2_allocator.AllocAligned(size, alignment);
}

void WiiMEM2_free(void* block)
{
    Wii::MEM2_allocator.Free(block);
}
