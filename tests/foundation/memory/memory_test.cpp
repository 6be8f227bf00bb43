/*
 * Exercises the allocators from the fixed pool up to the system functions. A mixed allocator
 * serves small requests from pools and the rest from the heap around them, so the tests ask where
 * each block came from and whether freeing returns it there. The system allocator tests work on
 * the global MEM1 and MEM2 allocators and therefore compare the free sizes before and after.
 * Exhaustion is provoked with sizes that cannot fit.
 */
#include "foundation/memory/memory.h"

#include "foundation/core/scope.h"
#include "platform/mem/arena.h"
#include "platform/os/exit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

static_assert(nMemory::GetBitCount(0xF0) == 4 && nMemory::GetBitCount(-1) == 32);
// Zero has no set bit to find, and the answer is then the full width of 32.
static_assert(nMemory::GetShiftCount(8) == 3 && nMemory::GetShiftCount(0) == 32);

constexpr size_t mebibyte = 1 << 20;

// Builds a mixed allocator over a private mebibyte. Members are constructed in order, so the range
// and the base allocator exist before the mixed allocator that refers to the base.
class MixedAllocatorTest : public testing::Test {
protected:
    // Lies outside the pool indices, so GetSource can return either kind of origin as an int.
    static constexpr int heap = -1;

    MixedAllocatorTest() { EXPECT_TRUE(mixed.Init(range.data(), range.data() + range.size())); }
    // Runs before the members are destroyed, while the memory under the heap still exists.
    ~MixedAllocatorTest() override { MEMDestroyExpHeap(base.GetHeap()); }

    int GetSource(const void* block) const
    {
        // Pool blocks must satisfy this too, because the pools are themselves carved out of the
        // base heap.
        EXPECT_TRUE(base.Contains(block));
        for (size_t i = 0; i < nMixedAllocator::pool_count; ++i) {
            if (mixed.GetPool(i).Contains(block))
                return static_cast<int>(i);
        }
        return heap;
    }

    std::vector<char> range = std::vector<char>(mebibyte);
    nWiiAllocator base{16};
    // The 64-byte pool has no blocks, and the 256-byte pool does not fit.
    nMixedAllocator mixed{base, {2, 2, 2, 0, 2, 30'000, 2, 2}};
};

TEST_F(MixedAllocatorTest, ARequestGoesToTheFirstLargerPool)
{
    // Pool i has blocks of 8 << i bytes, and a request must be smaller than the block: 15 goes to
    // the 16-byte pool, 16 to the 32-byte one. If the chosen pool has no blocks, the request goes
    // to the heap, not to the next pool, as 32 and 128 show.
    const std::pair<size_t, int> cases[] = {{0, 0},  {7, 0},      {8, 1},   {15, 1},  {16, 2},   {32, heap},
                                            {64, 4}, {128, heap}, {511, 6}, {512, 7}, {1023, 7}, {1024, heap}};
    for (const auto& [size, source] : cases) {
        void* block = mixed.Alloc(size);
        EXPECT_EQ(GetSource(block), source) << size;
        // Blocks of 8 bytes can promise no more than an alignment of 8; the other sources give 16.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (source == 0 ? 8 : 16), 0u) << size;
    }
}

TEST_F(MixedAllocatorTest, AFullPoolOverflowsToTheHeapAndEachGetsItsOwnBack)
{
    const size_t heap_free = base.GetFreeSize();
    // Requests of 12 bytes use pool 1, which has two blocks, so the third one overflows.
    void* first = mixed.Alloc(12);
    void* second = mixed.Alloc(12);
    void* overflow = mixed.Alloc(12);
    EXPECT_NE(first, second);
    EXPECT_EQ(GetSource(overflow), heap);

    for (void* block : {overflow, first, static_cast<void*>(nullptr)})
        mixed.Free(block);
    // The free size recovers only if the overflow block went back to the heap and not into the
    // pool.
    EXPECT_EQ(base.GetFreeSize(), heap_free);
    EXPECT_EQ(mixed.GetPool(1).GetUsedCount(), 1);
    // The peak counts pool blocks alone; the overflow does not raise it to 3.
    EXPECT_EQ(mixed.GetPool(1).GetPeakUsedCount(), 2);
    EXPECT_EQ(mixed.Alloc(12), first);
}

#ifdef KESTROVA_ASAN
TEST_F(MixedAllocatorTest, TheSanitizerSeesOverrunsAndStaleUse)
{
    for (const size_t size : {5, 20, 2048, 2051}) {
        char* block = static_cast<char*>(mixed.Alloc(size));
        // The call returns the first poisoned address. The requested bytes must all be usable and
        // the next one must not, even where the block is larger, as with 20 bytes in a block of
        // 32.
        EXPECT_EQ(__asan_region_is_poisoned(block, size + 1), block + size) << size;
        mixed.Free(block);
        EXPECT_TRUE(__asan_address_is_poisoned(block) && __asan_address_is_poisoned(block + size - 1)) << size;
    }
}
#endif

// Of 40 bytes, two blocks of 16 fit, and the last 8 stay unused.
TEST(FixedPoolTest, APartialBlockAtTheEndIsNotHandedOut)
{
    std::vector<char> range(40);
    nFixedPool pool;
    EXPECT_FALSE(pool.Init(range.data(), range.data() + range.size(), 4));
    ASSERT_TRUE(pool.Init(range.data(), range.data() + range.size(), 16));
    EXPECT_EQ(pool.GetTotalCount(), 2);
    EXPECT_EQ(pool.Alloc(), &range[0]);
    EXPECT_EQ(pool.Alloc(), &range[16]);
    EXPECT_EQ(pool.Alloc(), nullptr);
}

TEST(SystemAllocatorTest, FallsBackFromMEM1ToMEM2)
{
    const size_t mem1_free = MEM1_base_allocator.GetFreeSize();
    const size_t mem2_free = Wii::MEM2_allocator.GetFreeSize();
    EXPECT_EQ(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi());

    // The first block leaves too little room in MEM1 for another 70 MiB, so the second comes from
    // MEM2.
    void* first = __sys_alloc(70 * mebibyte);
    void* second = __sys_alloc_aligned(70 * mebibyte, 4096);
    EXPECT_TRUE(MEM1_base_allocator.Contains(first));
    EXPECT_TRUE(Wii::MEM2_allocator.Contains(second));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 4096, 0u);

    // __sys_free is not told the origin, so it has to find the owner of each block itself. Null is
    // accepted.
    for (void* block : {first, second, static_cast<void*>(nullptr)})
        __sys_free(block);
    EXPECT_EQ(MEM1_base_allocator.GetFreeSize(), mem1_free);
    EXPECT_EQ(Wii::MEM2_allocator.GetFreeSize(), mem2_free);
}

TEST(SystemAllocatorTest, ExhaustionStopsTheProgramButWiiMEM2MallocGivesNull)
{
    // The size exceeds 32 bits. Cut to 32 bits it would be 705032704, and the message would show
    // that.
    const auto exhaust = [] { __sys_alloc(5'000'000'000); };
    EXPECT_EQ(console::CatchExit(exhaust).value().text, "Failed to allocate 5000000000 byte(s) of memory (MEM1).");

    // Redirects the system allocator until the end of the test; the message then names the
    // allocator that was set.
    const ntScopedValue in_mem2(System::system_allocator, &Wii::MEM2_allocator);
    EXPECT_EQ(console::CatchExit(exhaust).value().text, "Failed to allocate 5000000000 byte(s) of memory (MEM2).");
    EXPECT_EQ(WiiMEM2_malloc(900 * mebibyte), nullptr);
    // With 64-bit sizes the byte count wraps round to 4, so an unchecked multiplication would
    // succeed with a tiny block.
    EXPECT_EQ(MakeWiiMEM2Array<uint32_t>(SIZE_MAX / 4 + 2), nullptr);
}

} // namespace
