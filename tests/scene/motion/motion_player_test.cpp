/*
 * Plays motions on a Puppet, which is both player and item, and checks blending, fading, timing,
 * ending, propagation and storage. A step evaluates the slots at their current time and only then
 * advances them, so a start time given to SetMotion is the time the first step shows. The ramp's
 * value equals its time and the level is 100 throughout, which lets the tests read time and weight
 * off alpha.
 */
#include "scene/motion/motion_player.h"

#include "engine/item/item.h"
#include "support/engine/engine_test.h"
#include "support/foundation/math_checks.h"
#include "support/foundation/nml_text.h"
#include "support/scene/motions.h"

namespace {

struct Puppet : nMotionPlayer, nItem {
    using nItem::nItem;

    // Hands out the storage a channel writes to. Returning false leaves a channel unbound, as for
    // ChannelYPos and ChannelZPos.
    bool GetChannelProperty(nChannelType id, nAnimableProperty& out) override
    {
        if (id == ChannelAlpha)
            out = &alpha;
        else if (id == ChannelXPos)
            out = &GetChannels().position.x;
        else if (id == ChannelOrientation)
            out = &GetChannels().orientation;
        else
            return false;
        return true;
    }

    void Step(float dt) { EvaluateMotion(*this, dt); }
};

class MotionPlayerTest : public EngineTest {
protected:
    MotionPlayerTest()
    {
        AddLinearChannel(ramp, ChannelAlpha, {{0, 0}, {10, 10}});
        AddLinearChannel(level, ChannelAlpha, {{0, 100}, {10, 100}});
    }

    nMotion ramp{"ramp"};
    nMotion level{"level"};
    nMotion motion{"own"};
    Puppet puppet{engine};
    nMotionSlot& slot = puppet.slots[0];
};

TEST_F(MotionPlayerTest, SlotsBlendOneAfterTheOther)
{
    slot.SetMotion(&ramp, 0, 1, 8);
    puppet.slots[2].SetMotion(&level, 0, 1, 0);
    puppet.alpha = 4;
    puppet.Step(1);
    // Each weight is divided by the sum, here 1 / 2, and each slot blends over the result so far:
    // 4 and 8 give 6, then 6 and 100 give 53. The empty slot between them has no effect.
    EXPECT_EQ(puppet.alpha, 0.5f * 100 + 0.25f * 8 + 0.25f * 4);
}

TEST_F(MotionPlayerTest, NothingMovesWhileTheWeightsSumToZero)
{
    slot.SetMotion(&ramp, 1, 0, 20);
    puppet.Step(1);
    EXPECT_EQ(puppet.alpha, 1);
    // With no weight at all the player doesn't even advance or end the motion, though its time is
    // past the last key.
    EXPECT_EQ(slot.time, 20);
    EXPECT_EQ(slot.motion, &ramp);
}

TEST_F(MotionPlayerTest, AFadeRunsOnFrameTimeEvenWhilePaused)
{
    puppet.motion_flags = nMotionPlayer::MotionPaused;
    puppet.motion_clock_scale = 4;
    slot.SetMotion(&level, 0.5f, 1, 0);
    for (const float expected : {0.0f, 50.0f, 100.0f, 100.0f}) {
        // The slot blends over the present value, so alpha restarts at 0 to show the fade weight
        // alone: 0, 0.25 / 0.5, then 1.
        puppet.alpha = 0;
        puppet.Step(0.25f);
        EXPECT_EQ(puppet.alpha, expected);
    }
    // The pause holds the motion's time at 0, while the fade has run out unaffected by the pause
    // and the clock scale of 4.
    EXPECT_EQ(slot.time, 0);
    EXPECT_EQ(slot.fade_duration, 0);
}

TEST_F(MotionPlayerTest, AMotionPlaysToItsEndInEitherDirection)
{
    puppet.motion_clock_scale = 2;
    for (const float speed : {1.5f, -1.5f}) {
        slot.SetMotion(&ramp, 0, 1, 5);
        slot.speed = speed;
        puppet.Step(1);
        slot.SetMotion(&ramp, 0, 1, 0);
        // Clock scale and slot speed multiply: 5 + 2 * 1.5 = 8, or 2 when playing backwards.
        EXPECT_EQ(slot.time, 5 + 2 * speed) << "setting the same motion changes nothing";
        EXPECT_FALSE(slot.IsMotionDone());

        puppet.Step(1);
        EXPECT_TRUE(slot.IsMotionDone());
        // The end value is shown in a step of its own, after which the slot is emptied and its
        // speed returns to 1.
        puppet.Step(1);
        EXPECT_EQ(puppet.alpha, speed > 0 ? 10 : 0);
        EXPECT_EQ(slot.motion, nullptr);
        EXPECT_EQ(slot.speed, 1);
    }
}

TEST_F(MotionPlayerTest, OrientationKeysStopShortOfTheLast)
{
    SetOrientationKeys(motion, {{0, {}}, {2, nQuaternion::FromAxisAngle(2, 0, 1, 0)}});
    slot.SetMotion(&motion, 0, 1, 1);
    EXPECT_FALSE(slot.IsMotionDone());
    puppet.Step(2);
    EXPECT_TRUE(slot.IsMotionDone());
    puppet.Step(2);
    // The first step shows time 1, an angle of 1, and moves on to 3. That is past the last key,
    // where the channel reports its end and the player writes nothing, so the angle of 2 is not
    // reached.
    EXPECT_TRUE(Near(puppet.GetOrientationQuaternion(), nQuaternion::FromAxisAngle(1, 0, 1, 0)));
    EXPECT_EQ(slot.motion, nullptr);
}

TEST_F(MotionPlayerTest, AChannelOfTheWrongTypeDrivesNothing)
{
    // The property bound to this id is a quaternion, which a scalar channel can't fill.
    AddLinearChannel(motion, ChannelOrientation, {{0, 5}, {1, 5}});
    slot.SetMotion(&motion, 0, 1, 0);
    puppet.Step(0);
    EXPECT_EQ(puppet.GetOrientationQuaternion(), nQuaternion());
}

TEST_F(MotionPlayerTest, ChildrenFollowAnAnimatedParent)
{
    nItem child(engine);
    child.SetLink(&puppet);
    // Computes the child's matrix beforehand, so that a stale one would be noticed.
    child.ComputeMatrix();
    AddLinearChannel(motion, ChannelXPos, {{0, 0}, {10, 10}});
    slot.SetMotion(&motion, 0, 1, 3);
    puppet.Step(1);
    EXPECT_TRUE(Near(child.GetMatrix().GetTranslation(), {3, 0, 0}));
}

TEST_F(MotionPlayerTest, PropagationMovesTheRootAlongItsOwnAxes)
{
    nItem root(engine);
    root.SetRotation({0, 0, nMath::pi / 2});
    puppet.SetLink(&root);
    AddLinearChannel(motion, ChannelXPos, {{0, 50}, {10, 60}});
    // The puppet doesn't bind these two, but a motion yields a position only if it has all three
    // position channels.
    AddLinearChannel(motion, ChannelYPos, {{0, 7}});
    AddLinearChannel(motion, ChannelZPos, {{0, 7}});

    puppet.SetPropagationFlag(nMotionPlayer::PropagatePosition, true);
    slot.SetMotion(&motion, 0, 1, 2);
    for (int frame = 0; frame < 4; ++frame)
        puppet.Step(1);

    // Only differences count, not the 50 the channel starts from. Four steps make three
    // differences of 1, and the root's quarter turn points its x axis along y. The puppet itself
    // stays put.
    EXPECT_TRUE(Near(root.GetStoredPosition(), {0, 3, 0}));
    EXPECT_TRUE(Near(puppet.GetPosition(), {0, 0, 0}));
}

TEST_F(MotionPlayerTest, ASlotEmptiesWhenItsMotionIsDeleted)
{
    auto borrowed = std::make_unique<nMotion>(ramp);
    slot.SetMotion(borrowed.get(), 0, 1, 5);
    borrowed.reset();
    puppet.Step(1);
    EXPECT_EQ(puppet.alpha, 1);
    EXPECT_TRUE(slot.IsMotionDone());
}

TEST_F(MotionPlayerTest, ReadingAddsToFlagsAndMotions)
{
    // Reads and writes through the player base alone, leaving out the item half of the puppet.
    nMotionPlayer& player = puppet;
    player.motion_flags = nMotionPlayer::MotionPaused;
    ASSERT_TRUE(ReadFromText(player, R"(<MotionPlayer=<Flag=<PropagateRotation>><Motions=<Motion=<Id="a">>>>)"));
    ASSERT_TRUE(ReadFromText(player, "<MotionPlayer=<Flag=<PropagatePosition><Other>><Motions=<Motion><Other>>>"));

    // All three bits are set: the pause from before and one flag from each text. The pause is not
    // written out below.
    EXPECT_EQ(player.motion_flags, 7u);
    EXPECT_EQ(player.FindMotion("NewMotion"), player.GetMotion(1));
    EXPECT_EQ(Describe(*WrittenTag(player)), R"(<MotionPlayer=<Flag=<PropagatePosition><PropagateRotation>>)"
                                             R"(<Motions=<Motion=<Id="a">><Motion=<Id="NewMotion">>>>)");
}

} // namespace
