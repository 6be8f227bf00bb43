#pragma once

#include "platform/mem/poison.h"

#include <cstddef>

/// Blocks of one size, handed out and taken back in constant time. It takes no lock.
class nFixedPool {
public:
    /// Cuts [low, high) into as many whole blocks as fit. False when `size` is not a positive multiple of a pointer's.
    bool Init(void* low, void* high, size_t size);

    /// Null when every block is in use.
    TOUCHES_POISON void* Alloc()
    {
        void* block = free_list;
        if (block) {
            free_list = free_list->next;
        } else if (untouched != end) {
            block = untouched;
            untouched += block_size;
        } else {
            return nullptr;
        }
        if (++used > peak_used)
            peak_used = used;
        console::UnpoisonMemory(block, block_size);
        return block;
    }

    /// Ignores null. Does not check that the block is this pool's.
    void Free(void* block)
    {
        if (!block)
            return;
        console::CheckNotPoisoned(block);
        FreeBlock* freed = static_cast<FreeBlock*>(block);
        console::UnpoisonMemory(freed, sizeof(FreeBlock));
        freed->next = free_list;
        free_list = freed;
        --used;
        console::PoisonMemory(block, block_size);
    }

    bool Contains(const void* block) const { return block < end && block >= begin; }

    int GetUsedCount() const { return used; }
    int GetPeakUsedCount() const { return peak_used; }
    int GetTotalCount() const { return total; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    FreeBlock* free_list = nullptr;
    std::byte* begin = nullptr;
    std::byte* untouched = nullptr; ///< Blocks from here on were never used, so the host need not back them yet.
    std::byte* end = nullptr;
    size_t block_size = 0;
    int used = 0;
    int peak_used = 0;
    int total = 0;
};
