#pragma once

#include "foundation/memory/allocator.h"
#include "foundation/memory/fixed_pool.h"

#include <array>

/// Serves small requests from pools of 8, 16, ... 1024 bytes, each from the first pool whose blocks are strictly
/// larger. Everything else, and what a full pool turns away, goes to a base allocator.
class nMixedAllocator final : public nAllocator {
public:
    static constexpr size_t pool_count = 8;
    using BlockCounts = std::array<size_t, pool_count>;
    static constexpr BlockCounts default_block_counts = {1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024};

    static constexpr size_t GetBlockSize(size_t pool) { return size_t{8} << pool; }

    constexpr explicit nMixedAllocator(nAllocator& base_allocator, const BlockCounts& counts = default_block_counts)
        : base(base_allocator), block_counts(counts)
    {
    }

    /// Gives the range to the base allocator and takes the pools from there. A pool that does not fit stays empty.
    bool Init(void* low, void* high) override;

    void* Alloc(size_t size) override;

    /// Always served by the base allocator.
    void* AllocAligned(size_t size, size_t alignment) override;

    void Free(void* block) override;

    const nFixedPool& GetPool(size_t index) const { return pools[index]; }

private:
    nAllocator& base;
    const BlockCounts block_counts;
    std::array<nFixedPool, pool_count> pools;
};
