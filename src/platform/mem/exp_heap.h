#pragma once

#include <cstddef>

/// An expanded heap: blocks of any size out of one address range, by nearest-size fit. Allocation and release take
/// constant time. No console call is made inside them, so no thread can interrupt another there.
struct MEMExpHeap;
using MEMHeapHandle = MEMExpHeap*;

/// Every block is aligned to at least this.
inline constexpr size_t MEM_MIN_ALIGNMENT = 16;

/// Lays a heap, its own records included, over the range. Null when the range is too small or reaches 4 GiB.
MEMHeapHandle MEMCreateExpHeapEx(void* start, size_t size);

/// Gives the range back to its owner, whatever blocks are left in it.
void MEMDestroyExpHeap(MEMHeapHandle heap);

/// Null when there is no room, or when `alignment` is not a power of two.
void* MEMAllocFromExpHeapEx(MEMHeapHandle heap, size_t size, size_t alignment);

/// Ignores null. Panics when it can tell that `block` is not a live block of this heap.
void MEMFreeToExpHeap(MEMHeapHandle heap, void* block);

/// The bytes in all free blocks; back at its first value once everything is released.
size_t MEMGetTotalFreeSizeForExpHeap(MEMHeapHandle heap);
