/*
 * Tests the motion data itself: evaluating orientation keys, reading and writing channels as text,
 * time ranges, positions and hierarchy entries. Texts are read with ReadFromText, and WrittenTag
 * with Describe shows what was kept. Faulty input is covered too, both where it makes reading fail
 * and where it is skipped with a log message.
 */
#include "scene/motion/hierarchy_motion.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/math_checks.h"
#include "support/foundation/nml_text.h"
#include "support/scene/motions.h"

#include <random>

namespace {

// A quaternion holds the sine and cosine of half the angle.
nQuaternion AboutZ(float angle)
{
    return {0, 0, std::sin(angle / 2), std::cos(angle / 2)};
}

TEST(QuaternionChannel, GivesTheSameOrientationInAnyOrderOfTimes)
{
    // The angle equals the time, and jumps by one radian at the two keys that share a time.
    nMotion motion("turn");
    SetOrientationKeys(motion, {{0, AboutZ(0)}, {1, AboutZ(1)}, {2, AboutZ(2)}, {2, AboutZ(3)}, {4, AboutZ(5)}});

    std::mt19937 random(1);
    for (int i = 0; i < 500; ++i) {
        // Gives quarter steps from -1 to 5, which hit the keys exactly and also fall before the
        // first and after the last.
        const float time = static_cast<float>(random() % 25) / 4 - 1;
        const float held = std::clamp(time, 0.0f, 4.0f);
        nQuaternion result;
        // From the last key on the channel reports that it has finished, yet still delivers the
        // final orientation.
        EXPECT_EQ(motion.quaternion_channel.Evaluate(time, result), time < 4) << time;
        // At the shared time of 2 the later key wins, so the angle there is 3.
        ASSERT_TRUE(Near(result, AboutZ(held + (held >= 2 ? 1 : 0)))) << time;
    }
}

TEST(QuaternionChannel, WithoutKeysHasFinishedAndWritesNothing)
{
    nQuaternion result = AboutZ(1);
    EXPECT_FALSE(nQuaternionChannel().Evaluate(0, result));
    EXPECT_EQ(result, AboutZ(1));
}

TEST(QuaternionChannel, RefusesFaultyKeyLists)
{
    const std::string key = R"(<Kf="0:0,0,0,1">)";
    // The count must come first, be an integer and equal the number of keys. A key needs a time
    // and four components.
    for (const std::string& list : {"<Count=3>" + key + key, "<Count=1>" + key + key, "<Count=-1>" + key,
                                    "<Count=2147483647>" + key, key + "<Count=1>", "<Count=1.0>" + key,
                                    "<Count=2>" + key + "<Kf=5>", std::string(R"(<Count=1><Kf="0:0,0,1">)")}) {
        nQuaternionChannel channel;
        // The channel starts with two keys to show that a failed read leaves none behind.
        channel.AllocateKf(2);
        EXPECT_FALSE(ReadFromText(channel, "<QChannel=<Kf=" + list + ">>")) << list;
        EXPECT_TRUE(channel.GetKeys().empty()) << list;
    }
}

TEST(Motion, ReadingReversesTheChannels)
{
    nMotion motion("old");
    ASSERT_TRUE(ReadFromText(motion, R"(<Motion=<Id="walk">
        <Channel=<Id="PositionX"><Curve=<Knot=<Count=1><Knot="1:2">>>>
        <Channel=<Id="FogB">>
        <QChannel=<Kf=<Count=1><Skipped=1><Any="0.5:0.1,-0.2,0.3,0.4">>>>)"));

    // Each channel read goes in front of the earlier ones, so FogB, read last, comes first.
    // Writing keeps that reversed order.
    EXPECT_EQ(motion.GetChannelFromPosition(0)->id, 32);
    EXPECT_EQ(motion.GetChannelFromPosition(1)->id, 2);
    EXPECT_EQ(motion.GetChannelFromPosition(motion.GetChannelCount()), nullptr);
    // Within the key list a tag counts as a key by its text value, not its name: Any is kept and
    // Skipped=1 ignored.
    EXPECT_EQ(Describe(*WrittenTag(motion)),
              R"(<Motion=<Id="walk"><Channel=<Curve=<Knot=<Count=0>>><Id="FogB">>)"
              R"(<Channel=<Curve=<Knot=<Count=1><Knot="1.000:2.000000">>><Id="PositionX">>)"
              R"(<QChannel=<Kf=<Count=1><Kf="0.500:0.100000,-0.200000,0.300000,0.400000">>>>)");
}

TEST(Motion, AnUnknownChannelIsCarriedWithoutAnId)
{
    const LogCapture log;
    nChannel channel;
    // Channel names are case-sensitive. An unknown one doesn't fail the read, but the channel is
    // then written without an id.
    EXPECT_TRUE(ReadFromText(channel, R"(<Channel=<Id="positionx">>)"));
    EXPECT_EQ(ChildNames(*WrittenTag(channel)), "Curve");
    EXPECT_TRUE(log.Contains("Unknown channel id 'positionx'."));
    EXPECT_TRUE(log.Contains("Unknown motion channel type (0)."));
}

TEST(Motion, RangeAndPositionComeFromTheScalarChannels)
{
    nMotion motion("m");
    // These keys from -5 to 9 must not widen the range, which only scalar channels define.
    SetOrientationKeys(motion, {{-5, {}}, {9, {}}});
    float range[2];
    EXPECT_FALSE(motion.GetTimeRange(range));

    AddLinearChannel(motion, ChannelXPos, {{0, 0}, {2, 4}});
    AddLinearChannel(motion, ChannelYPos, {{1, 1}, {3, 1}});
    ASSERT_TRUE(motion.GetTimeRange(range));
    EXPECT_EQ(range[0], 0);
    EXPECT_EQ(range[1], 3);
    EXPECT_EQ(motion.GetLength(), 3);

    nVector position(7, 7, 7);
    EXPECT_FALSE(motion.EvaluatePosition(1, position));
    EXPECT_TRUE(Near(position, {7, 7, 7}));

    AddLinearChannel(motion, ChannelZPos, {{0, 5}});
    EXPECT_TRUE(motion.EvaluatePosition(2.5f, position));
    // X is past its last key at 2 and holds 4.
    EXPECT_TRUE(Near(position, {4, 1, 5}));
    EXPECT_TRUE(motion.EvaluatePosition(2.5f, position, nCurve::Behavior::Repeat));
    // X repeats over its own span of 2: time 2.5 becomes 0.5, where the value is 1.
    EXPECT_TRUE(Near(position, {1, 1, 5}));
}

TEST(HierarchyMotion, SkipsFaultyEntriesAndKeepsTheRest)
{
    const LogCapture log;
    nHierarchyMotion motion;
    ASSERT_TRUE(ReadFromText(motion, R"(<HierarchyMotion=<Id="run"><Count=2>
        <Entry=<Index=2><Motion>><Entry=<Index=-1><Motion>><Entry=<Index=0>><Entry=<Index=1><Motion=<Id="leg">>>>)"));

    // With a count of 2 the valid indices are 0 and 1, so both 2 and -1 are refused. The entry for
    // 0 has no motion and remains empty.
    EXPECT_EQ(log.Count("Motion index out of bound."), 2);
    EXPECT_EQ(log.Count("Incomplete hierarchy entry tag."), 1);
    EXPECT_EQ(Describe(*WrittenTag(motion)),
              R"(<HierarchyMotion=<Id="run"><Count=2><Entry=<Index=1><Motion=<Id="leg">>>>)");

    // A missing, negative or huge count fails the read and also drops the entries held before.
    for (const std::string count : {"", "<Count=-1>", "<Count=2147483647>"})
        EXPECT_FALSE(ReadFromText(motion, R"(<HierarchyMotion=<Id="run">)" + count + ">")) << count;
    EXPECT_EQ(motion.GetCount(), 0u);
}

} // namespace
