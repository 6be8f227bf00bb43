#include "budget.h"
#include "foundation/memory/memory.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace {

/// Keeps a few blocks alive and replaces them in turn, with sizes spread over [smallest, smallest + spread).
template <typename Alloc, typename Free>
double TimeChurn(Alloc alloc, Free release, size_t smallest, size_t spread)
{
    constexpr size_t replacements = 200'000;
    constexpr size_t stride = 37;
    return Seconds([&] {
        std::array<void*, 64> blocks = {};
        for (size_t i = 0; i < replacements; ++i) {
            void*& block = blocks[i % blocks.size()];
            release(block);
            block = alloc(smallest + i * stride % spread);
            benchmark::DoNotOptimize(block);
        }
        for (void* block : blocks)
            release(block);
    });
}

/// Every live block has a hole after it, so that a heap which scans has plenty to scan.
double TimeHeapWith(size_t live_blocks)
{
    constexpr size_t past_the_pools = 1024;
    std::vector<void*> blocks(2 * live_blocks);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = MEM1_base_allocator.Alloc(16 + i % 500);
    for (size_t i = 1; i < blocks.size(); i += 2)
        __sys_free(blocks[i]);

    const double seconds = TimeChurn(__sys_alloc, __sys_free, past_the_pools, 2048);
    for (size_t i = 0; i < blocks.size(); i += 2)
        __sys_free(blocks[i]);
    return seconds;
}

} // namespace

BUDGET(SmallBlocks, "Small allocation and release", AtMost(1, "x malloc + free"))
{
    return TimeChurn(__sys_alloc, __sys_free, 1, 256) / TimeChurn(std::malloc, std::free, 1, 256);
}

BUDGET(CrowdedHeap, "Heap with 100,000 live blocks", AtMost(3, "x 1,000 blocks"))
{
    return TimeHeapWith(100'000) / TimeHeapWith(1000);
}
