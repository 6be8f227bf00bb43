/*
 * Reads physics bodies and constraints from tagged text, writes them back and compares the two,
 * and checks what remains when a tag or value is bad. ReadWorld parses the text, finds bodies
 * through the scene's resolver and gathers the constraints the world reports in `added`, which the
 * tests then inspect.
 */
#include "support/foundation/log_capture.h"
#include "support/foundation/nml_text.h"
#include "support/physics/dynamics_test.h"

namespace {

class DynamicsNmlTest : public DynamicsTest {
protected:
    /// The file's UIDs are 10 above the scene's.
    bool ReadWorld(std::string_view tags)
    {
        NmlText text(tags);
        // A file's UID 10 becomes the scene's 0. The reader must not ask for a negative UID.
        const auto find_body = [&](int uid) {
            EXPECT_GE(uid, 0);
            return scene.Resolver()(uid - 10);
        };
        return world.FromMetaTag(text, text.Root(), find_body, [&](TauConstraint& read) { added.push_back(&read); });
    }

    std::vector<TauConstraint*> added;
};

TEST_F(DynamicsNmlTest, ABodyIsWrittenAsItWasRead)
{
    // Kept apart from the rest because these values survive a later read that does not mention
    // them, while mode, flags, mass and gravity scale fall back to their defaults.
    const std::string tuning =
        "<ITensor=<R0=<X=2.0><Y=0.0><Z=0.0>><R1=<X=0.0><Y=3.0><Z=0.0>><R2=<X=0.0><Y=0.0><Z=4.0>>>"
        "<Pivot=<X=1.0><Y=2.0><Z=3.0>><LinearThreshold=0.5><AngularThreshold=0.25>"
        "<LinearDamping=0.75><AngularDamping=0.125>";
    const std::string full = "<TauItem=<Mode=<Rigid><Soft>><Flag=<NoGravity><NoForceField><Mobile><Ghost>><Mass=2.5>" +
                             tuning + "<GravityScale=3.0>>";
    TauItem& body = scene.NewBody();
    ASSERT_TRUE(ReadFromText(body, full));
    // Both modes are bits of one value, 1 + 2 = 3; in the same way the four flags fill the lowest
    // four bits and give 15.
    EXPECT_EQ(static_cast<int>(body.mode), 3);
    EXPECT_EQ(body.flags.word, 15u);
    // The tensor is stored as the inverse inertia just as it stands in the text, without being
    // inverted.
    EXPECT_TRUE(Near(body.local_inverse_inertia, nMatrix3::ScaleMatrix({2, 3, 4})));
    EXPECT_EQ(body.linear_damping, 0.75f);
    EXPECT_EQ(Describe(*WrittenTag(body)), full);

    LogCapture log;
    // A wrong root tag fails the read, but an unknown tag inside the right root is only logged.
    EXPECT_FALSE(ReadFromText(body, "<Body=<Mass=9>>"));
    ASSERT_TRUE(ReadFromText(body, "<TauItem=<Colour=1>>"));
    EXPECT_EQ(Describe(*WrittenTag(body)), "<TauItem=" + tuning + "<GravityScale=1.0>>");
    EXPECT_TRUE(log.Contains("Unknown tag 'Colour' in <TauItem>."));
}

TEST_F(DynamicsNmlTest, ConstraintsOfEveryKindFindTheirBodies)
{
    const auto text = [](int first_uid) {
        const std::string common = "<Constraint=<Id=\"rope\"><Enable><Strength=0.5><MaxErrorCorrection=2.0><Anchor=" +
                                   std::to_string(first_uid) +
                                   "><AnchorHook=<X=1.0><Y=2.0><Z=3.0>><Target=" + std::to_string(first_uid + 1) +
                                   "><TargetHook=<X=4.0><Y=5.0><Z=6.0>>>>";
        return "<Tau=<ContactIteration=3><ConstraintIteration=4><SleepDelay=5><Frequency=60.0>"
               "<HingeConstraint=<Axis=<X=1.0><Y=0.0><Z=0.0>>" +
               common + "<DistanceConstraint=<Min=1.0><Max=2.0>" + common + "<VelocityConstraint=<Mask=7>" + common +
               "<PositionConstraint=<Dof=2>" + common + ">";
    };
    Prop& a = scene.AddPoint();
    Prop& b = scene.AddPoint();
    ASSERT_TRUE(ReadWorld(text(10)));
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(added[1]->GetAnchor(), &a);
    EXPECT_EQ(added[1]->GetTarget(), &b);
    // Read with UIDs 10 and 11, written with 0 and 1: the writer takes the UIDs from the bodies
    // found, not from the text.
    EXPECT_EQ(Describe(*WrittenTag(world)), text(0));
}

TEST_F(DynamicsNmlTest, BadValuesAreLeftOut)
{
    LogCapture log;
    scene.AddPoint();
    EXPECT_FALSE(ReadWorld("<World=<Frequency=5>>"));
    // IterationCount=4 sets both counts. The bad values come after it, so the 4s expected below
    // show that neither 1.5 nor -2 replaced them.
    ASSERT_TRUE(ReadWorld("<Tau=<IterationCount=4><IterationCount=1.5><ContactIteration=-2><Frequency=\"fast\">"
                          "<VelocityConstraint=<Mask=\"all\"><Speed=1><Constraint=<Anchor=\"me\"><Target=999999>>>>"));
    EXPECT_EQ(world.GetContactIteration(), 4);
    EXPECT_EQ(world.GetConstraintIteration(), 4);
    EXPECT_EQ(world.GetFrequency(), 75);
    EXPECT_TRUE(log.Contains("Root tag id is incorrect (World)."));
    EXPECT_TRUE(log.Contains("Unexpected <Speed> sub-tag in <VelocityConstraint>."));

    ASSERT_EQ(added.size(), 1u);
    const auto& motor = static_cast<const TauVelocityConstraint&>(*added[0]);
    EXPECT_EQ(motor.mask, 56u);
    // Neither a word nor a UID without a body gives an end to the constraint, yet the constraint
    // itself is still added.
    EXPECT_FALSE(motor.enable || motor.GetAnchor() || motor.GetTarget());
}

} // namespace
