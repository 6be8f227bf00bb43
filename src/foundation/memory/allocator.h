#pragma once

#include "platform/mem/exp_heap.h"

#include <cstddef>

/// A source of memory. Allocators are built at compile time and have no destructor to run, so that they serve the
/// first static constructor and the last static destructor.
class nAllocator {
public:
    nAllocator(const nAllocator&) = delete;
    nAllocator& operator=(const nAllocator&) = delete;

    /// Takes [low, high) as its memory.
    virtual bool Init(void* low, void* high) = 0;

    /// Null when there is no room.
    virtual void* Alloc(size_t size) = 0;
    virtual void* AllocAligned(size_t size, size_t alignment) = 0;

    /// Ignores null.
    virtual void Free(void* block) = 0;

protected:
    constexpr nAllocator() = default;
    ~nAllocator() = default;
};

/// An allocator over one of the console's expanded heaps.
class nWiiAllocator final : public nAllocator {
public:
    /// `on_first_use` is called when memory is asked for before Init, and should see to that.
    constexpr explicit nWiiAllocator(size_t alignment, void (*on_first_use)() = nullptr)
        : default_alignment(alignment), set_up(on_first_use)
    {
    }

    bool Init(void* low, void* high) override;
    void* Alloc(size_t size) override;
    void* AllocAligned(size_t size, size_t alignment) override;
    void Free(void* block) override;

    bool Contains(const void* block) const { return block >= arena_start && block < arena_end; }

    /// Null before Init.
    MEMHeapHandle GetHeap() const { return heap; }

    /// The bytes in all free blocks: compare two readings to find a leak.
    size_t GetFreeSize();

private:
    bool EnsureHeap();

    const size_t default_alignment;
    void (*const set_up)();
    const void* arena_start = nullptr;
    const void* arena_end = nullptr;
    MEMHeapHandle heap = nullptr;
};
