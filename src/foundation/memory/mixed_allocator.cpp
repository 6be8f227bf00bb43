/*
 * Puts pools for small blocks in front of a base allocator, which also supplies their memory.
 * Alloc picks a pool by size, Free by address.
 */
#include "foundation/memory/mixed_allocator.h"

#include <algorithm>
#include <bit>

bool nMixedAllocator::Init(void* low, void* high)
{
    if (!base.Init(low, high))
        return false;
    for (size_t i = 0; i < pool_count; ++i) {
        const size_t size = block_counts[i] * GetBlockSize(i);
        auto* memory = static_cast<std::byte*>(size != 0 ? base.Alloc(size) : nullptr);
        // A null range makes a pool of no blocks, so its requests pass on to the base.
        pools[i].Init(memory, memory ? memory + size : nullptr, GetBlockSize(i));
    }
    return true;
}

void* nMixedAllocator::Alloc(size_t size)
{
    // Sizes 0 to 7 give index 0, 8 to 15 give 1, and 512 to 1023 give 7; 1024 gives 8, past the
    // last pool.
    const size_t index = std::bit_width(size / GetBlockSize(0));
    void* block = index < pool_count ? pools[index].Alloc() : nullptr;
    if (!block)
        return base.Alloc(size);

    // One byte stays live even in an empty block, so that a second release can be told from the first.
    const size_t live = std::max<size_t>(size, 1);
    console::PoisonMemory(static_cast<std::byte*>(block) + live, GetBlockSize(index) - live);
    return block;
}

void* nMixedAllocator::AllocAligned(size_t size, size_t alignment)
{
    return base.AllocAligned(size, alignment);
}

void nMixedAllocator::Free(void* block)
{
#pragma GCC unroll 8
    for (nFixedPool& pool : pools) {
        if (pool.Contains(block))
            return pool.Free(block);
    }
    base.Free(block);
}
