#include "platform/mem/exp_heap.h"

#include "platform/mem/poison.h"
#include "platform/os/cache.h"
#include "platform/os/exit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <new>

// A two-level segregated fit. Blocks lie end to end, each knowing its own size and its predecessor's, so a release
// merges with both neighbours at once. Free blocks are listed by size class (32 classes to each power of two), and two
// levels of bitmaps find the smallest class that is not empty.

namespace {

constexpr size_t granule = MEM_MIN_ALIGNMENT;
constexpr size_t header_size = 16;
constexpr size_t min_block_size = 32;
constexpr size_t max_heap_size = UINT32_MAX;

constexpr int column_bits = 5;
constexpr unsigned columns = 1 << column_bits;
constexpr unsigned rows = 26; ///< Enough for the largest request with the largest alignment.

/// How far past the end of a block an overrun is sure to be noticed, when free memory follows.
constexpr size_t red_zone_size = 256;

constexpr size_t RoundUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

uintptr_t AddressOf(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

struct Block {
    /// Unlikely values, so that releasing something that is no block shows.
    enum class State : uint64_t { Free = 0x4545'5246'4B43'4C42, Used = 0x4445'5355'4B43'4C42 };

    uint32_t size;          ///< With the header.
    uint32_t previous_size; ///< 0 for the first block.
    State state;

    // These two lie in the payload, and so exist only while the block is free.
    Block* next_free;
    Block* previous_free;

    static Block* Of(void* payload) { return reinterpret_cast<Block*>(static_cast<std::byte*>(payload) - header_size); }
    Block* At(ptrdiff_t offset) { return reinterpret_cast<Block*>(reinterpret_cast<std::byte*>(this) + offset); }
    void* GetPayload() { return At(header_size); }

    TOUCHES_POISON Block* GetNext() { return At(size); }
    TOUCHES_POISON Block* GetPrevious() { return previous_size ? At(-ptrdiff_t{previous_size}) : nullptr; }

    TOUCHES_POISON void Resize(size_t new_size)
    {
        size = static_cast<uint32_t>(new_size);
        GetNext()->previous_size = size;
    }

    /// Keeps the first `kept` bytes and returns the rest as a new block.
    TOUCHES_POISON Block* Split(size_t kept)
    {
        const size_t rest = size - kept;
        Resize(kept);
        GetNext()->Resize(rest);
        return GetNext();
    }

    /// How much to cut off the front for the payload to be aligned: nothing, or enough for a block of its own.
    size_t GetAlignmentGap(size_t alignment)
    {
        const uintptr_t payload = AddressOf(GetPayload());
        return payload % alignment == 0 ? 0 : RoundUp(payload + min_block_size, alignment) - payload;
    }

    TOUCHES_POISON bool Fits(size_t needed, size_t alignment) { return GetAlignmentGap(alignment) + needed <= size; }
};

static_assert(offsetof(Block, next_free) == header_size && sizeof(Block) == min_block_size);

/// Classes count up with the size: one to a granule at first, then `columns` to each power of two.
unsigned GetSizeClass(size_t size)
{
    const size_t granules = size / granule;
    const int shift = std::max(static_cast<int>(std::bit_width(granules)) - 1 - column_bits, 0);
    return static_cast<unsigned>(shift * columns + (granules >> shift));
}

class FreeLists {
public:
    size_t GetTotalSize() const { return total_size; }

    TOUCHES_POISON void Insert(Block* block)
    {
        const unsigned size_class = GetSizeClass(block->size);
        block->state = Block::State::Free;
        block->previous_free = nullptr;
        block->next_free = heads[size_class];
        if (block->next_free)
            block->next_free->previous_free = block;
        heads[size_class] = block;

        used_columns[size_class / columns] |= 1u << size_class % columns;
        used_rows |= 1u << size_class / columns;
        total_size += block->size;
    }

    TOUCHES_POISON void Remove(Block* block)
    {
        const unsigned size_class = GetSizeClass(block->size);
        (block->previous_free ? block->previous_free->next_free : heads[size_class]) = block->next_free;
        if (block->next_free)
            block->next_free->previous_free = block->previous_free;

        if (!heads[size_class] && (used_columns[size_class / columns] &= ~(1u << size_class % columns)) == 0)
            used_rows &= ~(1u << size_class / columns);
        total_size -= block->size;
    }

    TOUCHES_POISON Block* FindFit(size_t needed, size_t alignment) const
    {
        const unsigned own_class = GetSizeClass(needed);
        if (heads[own_class] && heads[own_class]->Fits(needed, alignment))
            return heads[own_class];

        const size_t largest_gap = alignment > granule ? alignment + granule : 0;
        const unsigned sure_class = GetSizeClass(needed + largest_gap) + 1;
        if (Block* block = FindFrom(sure_class))
            return block;

        // Only a heap that is all but full gets here, and tries the doubtful blocks one by one.
        for (unsigned size_class = own_class; size_class < sure_class; ++size_class) {
            for (Block* block = heads[size_class]; block; block = block->next_free) {
                if (block->Fits(needed, alignment))
                    return block;
            }
        }
        return nullptr;
    }

private:
    /// A block of the smallest class from `size_class` on that has one.
    Block* FindFrom(unsigned size_class) const
    {
        unsigned row = size_class / columns;
        uint32_t candidates = used_columns[row] & (~0u << size_class % columns);
        if (candidates == 0) {
            const uint32_t higher_rows = used_rows & (~1u << row);
            if (higher_rows == 0)
                return nullptr;
            row = std::countr_zero(higher_rows);
            candidates = used_columns[row];
        }
        return heads[row * columns + std::countr_zero(candidates)];
    }

    size_t total_size = 0;
    uint32_t used_rows = 0;
    std::array<uint32_t, rows> used_columns = {};
    std::array<Block*, size_t{rows}* columns> heads = {};
};

} // namespace

struct alignas(granule) MEMExpHeap {
    /// The blocks follow this record; the last is an empty one that is never free, and ends every merge.
    TOUCHES_POISON explicit MEMExpHeap(size_t size) : first(reinterpret_cast<Block*>(this + 1))
    {
        first->previous_size = 0;
        first->Resize(size - sizeof(MEMExpHeap) - min_block_size);
        last = first->GetNext();
        last->size = 0;
        last->state = Block::State::Used;
        free_lists.Insert(first);
    }

    TOUCHES_POISON void* Allocate(size_t size, size_t alignment)
    {
        const size_t needed = std::max(RoundUp(size, granule) + header_size, min_block_size);
        Block* block = free_lists.FindFit(needed, alignment);
        if (!block)
            return nullptr;
        free_lists.Remove(block);

        if (const size_t gap = block->GetAlignmentGap(alignment); gap != 0) {
            Block* front = block;
            block = front->Split(gap);
            free_lists.Insert(front);
        }
        const size_t available = block->size;
        if (available - needed >= min_block_size)
            free_lists.Insert(block->Split(needed));
        block->state = Block::State::Used;

        // Memory that was never handed out is poisoned only around blocks: all of a bank would take too long.
        console::PoisonMemory(block, std::min(available + header_size, needed + red_zone_size));
        console::UnpoisonMemory(block->GetPayload(), size);
        return block->GetPayload();
    }

    TOUCHES_POISON bool IsLive(Block* block) const
    {
        return block >= first && block < last && AddressOf(block) % granule == 0 && block->state == Block::State::Used;
    }

    TOUCHES_POISON void Release(Block* block)
    {
        console::NotifyMemoryFreed(block, block->size);
        console::PoisonMemory(block, block->size);
        block->state = Block::State::Free;

        if (Block* next = block->GetNext(); next->state == Block::State::Free) {
            free_lists.Remove(next);
            block->Resize(block->size + next->size);
        }
        if (Block* previous = block->GetPrevious(); previous && previous->state == Block::State::Free) {
            free_lists.Remove(previous);
            previous->Resize(previous->size + block->size);
            block = previous;
        }
        free_lists.Insert(block);
    }

    FreeLists free_lists;
    Block* const first;
    Block* last = nullptr;
};

MEMHeapHandle MEMCreateExpHeapEx(void* start, size_t size)
{
    const size_t padding = RoundUp(AddressOf(start), granule) - AddressOf(start);
    if (!start || size > max_heap_size || size < padding + sizeof(MEMExpHeap) + 2 * min_block_size)
        return nullptr;
    return new (static_cast<std::byte*>(start) + padding) MEMExpHeap((size - padding) / granule * granule);
}

void MEMDestroyExpHeap(MEMHeapHandle heap)
{
    const size_t size = AddressOf(heap->last + 1) - AddressOf(heap);
    console::NotifyMemoryFreed(heap, size);
    console::UnpoisonMemory(heap, size);
}

void* MEMAllocFromExpHeapEx(MEMHeapHandle heap, size_t size, size_t alignment)
{
    const size_t heap_size = AddressOf(heap->last) - AddressOf(heap->first);
    if (size > heap_size || alignment > heap_size || !std::has_single_bit(alignment))
        return nullptr;
    return heap->Allocate(size, alignment);
}

void MEMFreeToExpHeap(MEMHeapHandle heap, void* block)
{
    if (!block)
        return;
    if (!heap || !heap->IsLive(Block::Of(block)))
        OSPanic(__FILE__, __LINE__, "Released memory that is not a live block of the heap.");
    heap->Release(Block::Of(block));
}

size_t MEMGetTotalFreeSizeForExpHeap(MEMHeapHandle heap)
{
    return heap->free_lists.GetTotalSize();
}
