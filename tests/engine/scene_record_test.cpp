/*
 * Records blocks into samples and samples into a record, then reads both back. A block is written
 * between Lock and Unlock, or by Write in one step, and BlockIds lists what a reader can see at
 * that point. The record tests look samples up by time and drop them by age.
 */
#include "engine/scene_record.h"

#include "support/engine/test_engine.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::uint32_t> BlockIds(const nSceneRecordSample& sample)
{
    std::vector<std::uint32_t> ids;
    nSceneRecordBlock block;
    // A null cursor starts at the first block; Read fills the block and returns the cursor for the
    // next call, or null after the last.
    for (const std::byte* cursor = nullptr; (cursor = sample.Read(block, cursor));)
        ids.push_back(block.id);
    return ids;
}

TEST(SceneRecordSample, ShowsABlockOnceItIsUnlocked)
{
    nSceneRecordSample sample;
    sample.Unlock();
    EXPECT_THAT(BlockIds(sample), IsEmpty());

    ASSERT_NE(sample.Lock(7, 0), nullptr);
    // One lock at a time: the second is refused and must not disturb block 7, which stays hidden
    // until Unlock even though it is empty.
    EXPECT_EQ(sample.Lock(8, 4), nullptr);
    EXPECT_THAT(BlockIds(sample), IsEmpty());
    sample.Unlock();
    sample.Unlock();
    EXPECT_THAT(BlockIds(sample), ElementsAre(7));
}

TEST(SceneRecordSample, GrowsInStepsAndKeepsUnalignedBlocks)
{
    nSceneRecordSample sample;
    sample.Write(1, 'x');
    sample.Write(2, 2.5);
    // Each block takes 8 bytes besides its data, so the first two use 9 and 16 and this one fills
    // the 4096 exactly. The next byte forces growth.
    sample.Write(3, std::array<char, 4096 - 9 - 16 - 8>{});
    EXPECT_EQ(sample.GetCapacity(), 4096u);
    sample.Write(4, 'y');
    EXPECT_EQ(sample.GetCapacity(), 8192u);
    sample.Write(5, std::array<char, 10'000>{});
    EXPECT_EQ(sample.GetCapacity(), 16'384u);
    // With the 8 extra bytes this size would wrap to 4 in 32 bits and seem to fit.
    EXPECT_EQ(sample.Lock(6, 0xFFFFFFFC), nullptr);
    EXPECT_THAT(BlockIds(sample), ElementsAre(1, 2, 3, 4, 5));

    nSceneRecordBlock block;
    // The inner Read passes block 1 and the outer one leaves block 2 in the variable. Its double
    // starts at offset 17, so it can't be read in place as an aligned value.
    sample.Read(block, sample.Read(block, nullptr));
    EXPECT_EQ(block.As<double>(2), 2.5);
    EXPECT_EQ(block.As<double>(1), std::nullopt);
    EXPECT_EQ(block.As<float>(2), std::nullopt);
}

TEST(SceneRecord, FindsTheSamplesAroundATime)
{
    nSceneRecord record;
    nSceneRecordSample* at = nullptr;
    nSceneRecordSample* next = nullptr;
    EXPECT_FALSE(record.GetSample(0, &at, &next));
    EXPECT_EQ(record.GetDuration(), 0);

    for (const float time : {1.0f, 2.0f, 4.0f})
        record.CreateNewSample(time);
    EXPECT_EQ(record.GetDuration(), 3);
    EXPECT_TRUE(record.GetSample(0, nullptr, nullptr));

    // Columns are the time asked for, then the times of the two samples expected. Times outside
    // the record clamp: 0 gives the first pair, 9 gives the last sample twice.
    const float cases[][3] = {{0, 1, 2}, {1.9f, 1, 2}, {2, 2, 4}, {4, 4, 4}, {9, 4, 4}};
    for (const auto& [time, at_time, next_time] : cases) {
        ASSERT_TRUE(record.GetSample(time, &at, &next));
        EXPECT_EQ(at->time, at_time) << time;
        EXPECT_EQ(next->time, next_time) << time;
    }
}

TEST(SceneRecord, DropsOldSamplesWhereverTheyAre)
{
    const EngineDefaults defaults;
    nEngine::gtick = 5 * nEngine::ticks_per_second;
    nSceneRecord record;
    for (const float time : {1.0f, 3.0f, 2.5f, 4.0f})
        record.CreateNewSample(time);

    // The clock stands at 5 s, so the limit is 3: samples 1 and 2.5 go, the latter from behind a
    // newer one, and the sample exactly at 3 stays.
    EXPECT_EQ(record.DropOlderSamples(2), 2);
    EXPECT_EQ(record.GetCount(), 2);
    EXPECT_EQ(record.GetFirstSample()->time, 3);
}

} // namespace
