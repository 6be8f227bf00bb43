#include "foundation/system/ring_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

TEST(RingBufferTest, HandsOverWholeBlocksOnly)
{
    constexpr uint32_t block = 8, capacity = 3 * block;
    nMemoryRingBuffer ring;
    ASSERT_TRUE(ring.Allocate(block, capacity / block));

    // The model is the endless stream, and how much of it was read.
    std::string stream;
    uint32_t read = 0;
    std::mt19937 random(1);
    for (int step = 0; step < 2000; ++step) {
        const auto written = static_cast<uint32_t>(stream.size());
        const uint32_t writable = read / block * block + capacity - written;
        const uint32_t readable = written / block * block - read;
        ASSERT_EQ(ring.GetWritableSize(), writable);
        ASSERT_EQ(ring.GetReadableSize(), readable);

        const auto size = static_cast<uint32_t>(random() % 30);
        std::string bytes(size, '\0');
        if (random() % 2) {
            std::generate(bytes.begin(), bytes.end(), std::ref(random));
            ASSERT_EQ(ring.Push(bytes.data(), size), size - std::min(size, writable));
            stream += bytes.substr(0, writable);
        } else {
            bytes.resize(ring.Pull(bytes.data(), size));
            ASSERT_EQ(bytes, stream.substr(read, std::min(size, readable)));
            read += static_cast<uint32_t>(bytes.size());
        }
    }
}

TEST(RingBufferTest, NullPointersOnlyAdvanceOverAnExternalBuffer)
{
    std::string external = "abcdefgh";
    nMemoryRingBuffer ring;
    ASSERT_TRUE(ring.Allocate(4, 2, external.data()));
    EXPECT_EQ(ring.Push(nullptr, 3), 0u);
    EXPECT_EQ(ring.Push("XY", 2), 0u);
    EXPECT_EQ(external, "abcXYfgh");
    EXPECT_EQ(ring.Pull(nullptr, 8), 4u);
    EXPECT_TRUE(ring.IsEmpty());
}

TEST(RingBufferTest, AnImpossibleSizeLeavesNoRing)
{
    nMemoryRingBuffer ring;
    ASSERT_TRUE(ring.Allocate(4, 2));
    EXPECT_FALSE(ring.Allocate(0, 2));
    EXPECT_FALSE(ring.Allocate(0x10001, 0x10000));
    EXPECT_EQ(ring.Push("abcd", 4), 4u);
    EXPECT_EQ(ring.Pull(nullptr, 4), 0u);
}

} // namespace
