/*
 * Checks a heap laid over a plain vector of bytes: where blocks lie, how freed ones merge, which
 * hole is taken, what is refused and what an observer is told. The fixture gives each test a new
 * heap and notes its free size before the first allocation. Members are initialised in the order
 * of their declaration, so range must stay before heap, and heap before capacity.
 */
#include "platform/mem/exp_heap.h"

#include "platform/os/cache.h"
#include "platform/os/exit.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <vector>

namespace {

using testing::ElementsAre;

class ExpHeapTest : public testing::Test {
protected:
    // This body runs before the members are destroyed, so the heap goes while its memory still
    // exists.
    ~ExpHeapTest() override { MEMDestroyExpHeap(heap); }

    char* Alloc(size_t size, size_t alignment = 16)
    {
        return static_cast<char*>(MEMAllocFromExpHeapEx(heap, size, alignment));
    }
    void Free(void* block) { MEMFreeToExpHeap(heap, block); }

    static constexpr size_t header_size = 16;
    std::vector<char> range = std::vector<char>(1 << 20);
    // The start is shifted by 3 bytes, so the heap has to align its blocks itself.
    MEMHeapHandle heap = MEMCreateExpHeapEx(range.data() + 3, range.size() - 3);
    const size_t capacity = MEMGetTotalFreeSizeForExpHeap(heap);
};

TEST_F(ExpHeapTest, RandomUseKeepsBlocksApartAndMergesBackIntoOne)
{
    struct Live {
        std::span<char> bytes;
        char fill;
    };
    std::vector<Live> live;
    std::mt19937 random(1);
    const auto release_one = [&] {
        // Moving a random block to the end lets pop_back remove it. The list must not be empty, or
        // the remainder would divide by zero.
        std::swap(live[random() % live.size()], live.back());
        const Live& block = live.back();
        ASSERT_EQ(std::count(block.bytes.begin(), block.bytes.end(), block.fill), std::ssize(block.bytes));
        Free(block.bytes.data());
        live.pop_back();
    };

    int refusals = 0;
    for (int step = 0; step < 30'000; ++step) {
        if (!live.empty() && random() % 5 < 2) {
            release_one();
            continue;
        }
        // The limit is itself a random power of two from 2 to 16384, so small sizes come up as
        // often as large ones, and 0 comes up too. Alignments run from 1 to 512.
        const size_t size = random() % (size_t{2} << random() % 14);
        const size_t alignment = size_t{1} << random() % 10;
        char* block = Alloc(size, alignment);
        if (!block) {
            ++refusals;
            continue;
        }
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % std::max(alignment, MEM_MIN_ALIGNMENT), 0u);
        ASSERT_TRUE(block >= range.data() && block + size <= range.data() + range.size());
        live.push_back({{block, size}, static_cast<char>(step)});
        std::memset(block, live.back().fill, size);
    }
    EXPECT_GT(refusals, 0) << "the heap should have filled up";

    while (!live.empty())
        release_one();
    EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap), capacity);
    // One block can take everything but its header only if all the holes have merged.
    EXPECT_EQ(Alloc(capacity - header_size + 1), nullptr);
    EXPECT_NE(Alloc(capacity - header_size), nullptr);
}

TEST_F(ExpHeapTest, TakesTheNearestHoleAndFindsTheLastOneThatFits)
{
    std::vector<char*> holes;
    for (const size_t size : {50'000, 2000, 49'700, 500}) {
        holes.push_back(Alloc(size));
        // A small live block after each hole keeps neighbouring holes from merging when they are
        // freed.
        Alloc(1);
    }
    // Uses up the rest of the heap, so that the four holes are the only free memory.
    ASSERT_NE(Alloc(MEMGetTotalFreeSizeForExpHeap(heap) - header_size), nullptr);
    for (char* hole : holes)
        Free(hole);

    EXPECT_EQ(Alloc(1500), holes[1]);
    EXPECT_EQ(Alloc(50'000), holes[0]) << "although a smaller block of its class was freed later";
}

TEST_F(ExpHeapTest, RefusesTheImpossible)
{
    // Adding a header to this size would wrap round to a small number.
    EXPECT_EQ(Alloc(SIZE_MAX), nullptr);
    EXPECT_EQ(Alloc(1, 48), nullptr);
    EXPECT_EQ(Alloc(1, size_t{1} << 63), nullptr);
    char tiny[64];
    EXPECT_EQ(MEMCreateExpHeapEx(tiny, sizeof tiny), nullptr);
}

TEST_F(ExpHeapTest, ABadReleasePanics)
{
    char* first = Alloc(100);
    char* second = Alloc(100);
    char* third = Alloc(100);
    Free(first);
    Free(second);
    char foreign[64] = {};
    // The first two are already free, the third points inside a live block, and the last lies
    // outside the heap with zeros where a header would be.
    for (char* block : {first, second, third + 32, foreign + 32})
        EXPECT_TRUE(console::CatchExit([&] { Free(block); }));
}

TEST_F(ExpHeapTest, TheObserverHearsOfFlushesAndOfWatchedAddresses)
{
    struct Observer final : console::MemoryObserver {
        void OnMemoryFlushed(const void* start, size_t) override { flushed.push_back(start); }
        void OnMemoryFreed(const void* watched) override { freed.push_back(watched); }
        std::vector<const void*> flushed, freed;
    } observer;
    console::SetMemoryObserver(&observer);

    char* unwatched = Alloc(64);
    char* block = Alloc(64);
    char* kept = Alloc(64);
    for (const char* address : {block, block + 63, kept})
        console::WatchMemory(address);
    DCFlushRange(block + 8, 8);
    Free(unwatched);
    EXPECT_THAT(observer.freed, ElementsAre());
    Free(block);
    // This block should reach into the released memory again, and a watch already reported must
    // not be reported twice.
    Free(Alloc(128));

    // The observer is a local, so it must be unregistered before the test returns and the fixture
    // destroys the heap.
    console::SetMemoryObserver(nullptr);
    EXPECT_THAT(observer.flushed, ElementsAre(block + 8));
    EXPECT_THAT(observer.freed, ElementsAre(block, block + 63));
}

} // namespace
