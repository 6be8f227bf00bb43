/*
 * Checks paths built from the X, Y and Z position channels of a motion: their nodes, the
 * closest-point search, loading from scene text, and drawing. BuildPath turns the keys into timed
 * nodes, so it has to follow the last AddLinearChannel and precede a query; a path read back from
 * a tag needs no such call. MakeCorner supplies the two-segment path shared by the search and
 * drawing tests.
 */
#include "scene/ai/ai_world.h"
#include "support/engine/engine_test.h"
#include "support/foundation/math_checks.h"
#include "support/foundation/nml_text.h"
#include "support/scene/motions.h"

namespace {

/// From the origin to (10, 0, 0) in four seconds, then to (10, 0, 10) in one.
std::unique_ptr<nAIPath> MakeCorner()
{
    auto path = std::make_unique<nAIPath>();
    AddLinearChannel(path->motion, ChannelXPos, {{0, 0}, {4, 10}});
    AddLinearChannel(path->motion, ChannelYPos, {{0, 0}});
    // Nodes fall at 0, 4 and 5 seconds. Z holds 0 before its first key and X holds 10 after its
    // last, which gives a right angle.
    AddLinearChannel(path->motion, ChannelZPos, {{4, 0}, {5, 10}});
    path->BuildPath();
    return path;
}

using AIPathTest = EngineTest;

TEST_F(AIPathTest, EveryKnotTimeOfAnyAxisGetsOneNode)
{
    nAIPath path;
    AddLinearChannel(path.motion, ChannelXPos, {{0, 0}, {2, 8}});
    AddLinearChannel(path.motion, ChannelYPos, {{1, 3}});
    // Without a Z channel the build fails. A query then sets the time to -1 and leaves the
    // caller's point as it was.
    EXPECT_FALSE(path.BuildPath());

    nVector closest(7, 7, 7);
    float time = 0;
    EXPECT_FALSE(path.GetClosestPoint({}, closest, &time));
    EXPECT_EQ(time, -1);
    EXPECT_TRUE(Near(closest, {7, 7, 7}));

    AddLinearChannel(path.motion, ChannelZPos, {{1, 5}});
    ASSERT_TRUE(path.BuildPath());
    ASSERT_EQ(path.GetNodes().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(path.GetNodes()[i].time, i);
        EXPECT_TRUE(Near(path.GetNodes()[i].position, {4.0f * i, 3, 5}));
    }
}

TEST_F(AIPathTest, FindsTheClosestPointAndItsTime)
{
    // (9, 0, 5) projects onto the middle of the second segment, which lasts from 4 to 5 seconds,
    // hence 4.5. On a tie the earlier segment wins.
    const struct {
        nVector point;
        nVector closest;
        float time;
    } cases[] = {
        {{5, 3, 0}, {5, 0, 0}, 2},     {{-5, 0, 0}, {0, 0, 0}, 0}, {{9, 0, 5}, {10, 0, 5}, 4.5f},
        {{10, 0, 50}, {10, 0, 10}, 5}, {{5, 0, 5}, {5, 0, 0}, 2}, // Both segments are equally near.
    };
    const auto path = MakeCorner();
    for (const auto& expected : cases) {
        nVector closest;
        float time = 0;
        ASSERT_TRUE(path->GetClosestPoint(expected.point, closest, &time));
        EXPECT_TRUE(Near(closest, expected.closest));
        EXPECT_FLOAT_EQ(time, expected.time);
    }
}

TEST_F(AIPathTest, ASceneFileGivesItsPathsOrElseItsMotions)
{
    files.Put("both", R"(<NML=1.0><Scene=<Motions=<Motion=<Id="x">>><Paths=<Motion=<Id="a">><Other>>>)");
    files.Put("motions", R"(<NML=1.0><Scene=<Motions=<Motion=<Id="b">>>>)");
    files.Put("neither", "<NML=1.0><Scene=<Items>>");

    nAIWorld world;
    EXPECT_TRUE(world.LoadPathFromScene("both"));
    EXPECT_TRUE(world.LoadPathFromScene("motions"));
    EXPECT_FALSE(world.LoadPathFromScene("neither"));
    EXPECT_FALSE(world.LoadPathFromScene("missing"));
    // Loads add up: "a" survives the second one. Motion "x" is absent because its file also has
    // Paths.
    EXPECT_EQ(Describe(*WrittenTag(world)), R"(<Paths=<Motion=<Id="a">><Motion=<Id="b">>>)");
    EXPECT_EQ(world.GetPath("x"), nullptr);

    const ntWeakRef<nMotion> motion = &world.GetPath("b")->motion;
    world.Delete();
    EXPECT_EQ(motion, nullptr);
}

TEST_F(AIPathTest, APathThatWasReadIsBuiltAndDrawn)
{
    nAIWorld source;
    source.AddPath(MakeCorner());
    nMetaFile file;
    nAIWorld world;
    world.FromMetaTag(file, *source.AsMetaTag(file));

    renderer.OpenVideo(0, 0, 0, nVideoMode::Default);
    world.DBG_Path(renderer);
    constexpr size_t lines_per_segment = 4;
    ASSERT_EQ(renderer.lines.size(), 2 * lines_per_segment);
    EXPECT_TRUE(Near(renderer.lines.back().from, {10, 0, 0}));
    EXPECT_TRUE(Near(renderer.lines.back().to, {10, 0, 10}));
}

} // namespace
