/*
 * Exercises constraints at two levels. Some tests add them to the world and step it, to see where
 * the bodies settle; others call Transform and Process directly, so that the velocities show one
 * correction alone, without gravity or damping. The last two tests cover lifetime: the world owns
 * what Add creates, and a constraint lasts until the last body it holds is destroyed or the world
 * is freed.
 */
#include "support/physics/dynamics_test.h"

namespace {

using nMath::pi;

class ConstraintTest : public DynamicsTest {
protected:
    // The cast is unchecked but sound, as the object has just been made as a Kind. Arguments go by
    // value, so a plain nullptr keeps its own type and still converts to a body or vector pointer.
    // The reference is good only while the world keeps the constraint.
    template <class Kind, class... Arguments>
    Kind& Add(Arguments... arguments)
    {
        return static_cast<Kind&>(*world.AddConstraint(std::make_unique<Kind>(world, arguments...)));
    }
};

TEST_F(ConstraintTest, ABodyHungFromTheWorldSagsALittle)
{
    const nVector nail(1, 5, 0);
    Prop& body = scene.AddPoint(nail);
    body.linear_damping = 0.9f;
    // A null anchor stands for the world, so the nail is given in world coordinates.
    auto& constraint = Add<TauPositionConstraint>(nullptr, &body, &nail);
    EXPECT_TRUE(Near(constraint.anchor_hook_world, nail));

    scene.Step(150);
    // The pull grows with the error, so it can only balance gravity once the body hangs slightly
    // below the nail.
    EXPECT_NEAR(nail.y - body.position.y, 0.007f, 0.002f);

    constraint.enable = false;
    // The body may have fallen asleep while hanging still, and would then stay in place without
    // the constraint.
    world.Wake(&body);
    scene.Step(30);
    EXPECT_GT(nail.y - body.position.y, 0.1f);
}

TEST_F(ConstraintTest, FreeAxesAreThoseOfTheAnchor)
{
    const nVector quarter_turn(0, 0, pi / 2);
    Prop& anchor = scene.AddPoint();
    anchor.Reset(nullptr, &quarter_turn);
    Prop& target = scene.AddPoint({1, 2, 3});
    auto& slide = Add<TauPositionConstraint>(&anchor, &target, nullptr, nullptr, TauPositionConstraint::FreeY);

    slide.Transform(true);
    slide.Process();
    // After the quarter turn the anchor's y axis lies along world x, so the offset of 1 there is
    // left alone. Of the offsets 2 and 3, each body takes a quarter as velocity, 0.5 and 0.75, in
    // opposite directions.
    EXPECT_TRUE(Near(anchor.linear_velocity, {0, 0.5f, 0.75f}));
    EXPECT_TRUE(Near(target.linear_velocity, {0, -0.5f, -0.75f}));
}

TEST_F(ConstraintTest, ADistanceConstraintActsOnlyOutsideItsRange)
{
    const nVector diagonal = nVector(1, 1, 0).Normalize();
    // Each body gets a quarter of the error: at distance 3 with a maximum of 2 that is 0.25.
    // Negative bounds switch the constraint off. The limit is a speed, so 7.5 allows 7.5 / 75 =
    // 0.1 of error per step, hence 0.025; a limit of -1 means none. In the last case the offset
    // (4, 0, 0) projected on the diagonal is (2, 2, 0), a quarter of which is (0.5, 0.5, 0).
    const struct {
        float distance, min, max, limit;
        const nVector* direction;
        nVector anchor_velocity;
    } cases[] = {
        {3, 1, 2, -1, nullptr, {0.25f, 0, 0}},
        {0.5f, 1, 2, -1, nullptr, {-0.125f, 0, 0}},
        {1.5f, 1, 2, -1, nullptr, {}},
        {3, -1, -1, -1, nullptr, {}},
        {3, 1, 2, 7.5f, nullptr, {0.025f, 0, 0}},
        {4, 0, 0, -1, &diagonal, {0.5f, 0.5f, 0}},
    };
    for (const auto& test : cases) {
        Prop& a = scene.AddPoint();
        Prop& b = scene.AddPoint({test.distance, 0, 0});
        TauDistanceConstraint rope(world, &a, &b, nullptr, nullptr, test.min, test.max);
        rope.max_error_correction = test.limit;
        rope.use_correction_vector = test.direction != nullptr;
        rope.correction_vector = diagonal;
        rope.Transform(true);
        rope.Process();
        EXPECT_TRUE(Near(a.linear_velocity, test.anchor_velocity));
        EXPECT_TRUE(Near(b.linear_velocity, test.anchor_velocity.Reverse()));

        // With both bodies asleep a second pass must add nothing; otherwise the velocities would
        // double in the cases with an error.
        world.Sleep(&a);
        world.Sleep(&b);
        rope.Transform(true);
        rope.Process();
        EXPECT_TRUE(Near(a.linear_velocity, test.anchor_velocity));
    }
}

TEST_F(ConstraintTest, AVelocityConstraintDrivesTheBodysOwnAxes)
{
    const nVector quarter_turn(0, 0, pi / 2);
    // The nines belong to axes that aren't enabled and would show up in the result if they were
    // used.
    const nVector linear(4, 9, 9);
    const nVector angular(9, 9, 2);
    Prop& body = scene.AddPoint();
    body.Reset(nullptr, &quarter_turn);
    body.linear_velocity = body.angular_velocity = {1, 0, 0};

    TauVelocityConstraint motor(world, &body, &linear, &angular,
                                TauVelocityConstraint::LinearX | TauVelocityConstraint::AngularZ);
    motor.SetStrength(0.5f);
    motor.Process();
    // The body's x axis points along world y, so the target of 4 acts there and half strength
    // closes half the gap, giving 2. The spin about z likewise goes from 0 to 1, and the velocity
    // of 1 along world x is untouched in both.
    EXPECT_TRUE(Near(body.linear_velocity, {1, 2, 0}));
    EXPECT_TRUE(Near(body.angular_velocity, {1, 0, 1}));
}

TEST_F(ConstraintTest, AHingeAlignsItsAxisAndLeavesTheTurnAboutIt)
{
    SwitchGravityOff();
    world.sleeping_enabled = false;
    for (const bool has_anchor : {false, true}) {
        const nVector tilt(0.4f, 0, 0);
        Prop& frame = scene.AddPoint();
        frame.inverse_mass = 0;
        Prop& wheel = scene.AddPoint();
        wheel.Reset(nullptr, &tilt);
        wheel.angular_damping = 0.9f;
        auto& hinge = Add<TauHingeConstraint>(has_anchor ? &frame : nullptr, &wheel);
        // Set in both rounds, but expected to matter only with an anchor; without one the axis
        // stays world z.
        hinge.anchor_rotation = nMatrix3::RotationMatrixYAxis(0.5f);

        for (int i = 0; i < 200; ++i) {
            // A torque lasts for one step, so it is renewed every time, along the wheel's axis as
            // it is now.
            wheel.ApplyTorque(wheel.orientation_matrix.GetRow(2) * 5);
            scene.Step();
        }
        const nVector axis = has_anchor ? hinge.anchor_rotation.GetRow(2) : nVector(0, 0, 1);
        EXPECT_TRUE(Near(wheel.orientation_matrix.GetRow(2), axis, 0.01f));
        // Each step adds 5 / 75 and then keeps 0.9 of the total, which settles at 0.06 / 0.1 =
        // 0.6. A hinge that resisted the turn about its own axis would end up lower.
        EXPECT_NEAR(wheel.angular_velocity.Dot(axis), 0.6f, 0.02f);
    }
}

TEST_F(ConstraintTest, AConstraintGoesWithItsLastBody)
{
    std::vector<TauConstraint::Type> deleted;
    // Stores the type, not the address, because the constraint is gone by the time the list is
    // compared.
    world.on_constraint_deleted = [&](const TauConstraint& constraint) { deleted.push_back(constraint.type); };
    Prop& a = scene.AddPoint();
    Prop& b = scene.AddPoint({1, 0, 0});
    Prop& c = scene.AddPoint();
    const ntWeakRef<TauConstraint> hinge = &Add<TauHingeConstraint>(&a, &b);
    const ntWeakRef<TauConstraint> motor = &Add<TauVelocityConstraint>(&a);
    const ntWeakRef<TauConstraint> late = &Add<TauPositionConstraint>();
    late->SetTarget(&c);

    scene.Destroy(a);
    scene.Step();
    EXPECT_FALSE(motor);
    // The motor held only the first body and went with it. The hinge still has its target, so it
    // merely loses its anchor, and the step shows that the world can run with it in that state.
    ASSERT_TRUE(hinge);
    EXPECT_EQ(hinge->GetAnchor(), nullptr);
    EXPECT_EQ(hinge->GetTarget(), &b);

    // Taking a body out of the world isn't destroying it, so the hinge survives this and goes only
    // with the next call.
    world.RemoveItem(b, false);
    EXPECT_TRUE(hinge);
    scene.Destroy(b);
    EXPECT_FALSE(hinge);
    EXPECT_TRUE(late);

    world.Free();
    using enum TauConstraint::Type;
    EXPECT_EQ(deleted, (std::vector{Velocity, Hinge, Position}));
    EXPECT_FALSE(c.IsInList());
}

TEST_F(ConstraintTest, ABodyOfAnotherWorldLetsGoWhenItIsDestroyed)
{
    auto& constraint = Add<TauPositionConstraint>(&scene.AddPoint());
    {
        BodyScene other(engine);
        constraint.SetTarget(&other.AddPoint());
    }
    // The other scene ended with the block and took its body along. The constraint itself can
    // still be read, because its anchor lives on in this world.
    EXPECT_EQ(constraint.GetTarget(), nullptr);
}

} // namespace
