/*
 * Wraps an expanded heap that is created either by a direct Init or, through the set_up callback,
 * by the first request.
 */
#include "foundation/memory/allocator.h"

bool nWiiAllocator::Init(void* low, void* high)
{
    heap = MEMCreateExpHeapEx(low, static_cast<std::byte*>(high) - static_cast<std::byte*>(low));
    arena_start = low;
    arena_end = high;
    return heap != nullptr;
}

void* nWiiAllocator::Alloc(size_t size)
{
    return AllocAligned(size, default_alignment);
}

void* nWiiAllocator::AllocAligned(size_t size, size_t alignment)
{
    return EnsureHeap() ? MEMAllocFromExpHeapEx(heap, size, alignment) : nullptr;
}

void nWiiAllocator::Free(void* block)
{
    MEMFreeToExpHeap(heap, block);
}

size_t nWiiAllocator::GetFreeSize()
{
    return EnsureHeap() ? MEMGetTotalFreeSizeForExpHeap(heap) : 0;
}

bool nWiiAllocator::EnsureHeap()
{
    // The callback has to end in Init on this same object. While the heap stays null, each request
    // calls it again.
    if (!heap && set_up)
        set_up();
    return heap != nullptr;
}
