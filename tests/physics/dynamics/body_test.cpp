/*
 * Follows single bodies through mass setup, impulses, forces, stepping and reset, and compares
 * them with values worked out by hand. The expected numbers rest on a step of 1/75 second and on
 * damping factors that multiply the velocity once per step, which is why several tests set a
 * factor to 1 to keep a speed unchanged. Setting the Mobile flag takes rotation out of the motion,
 * and bodies from NewBody and AddSlab stand for scenery that doesn't react.
 */
#include "support/foundation/log_capture.h"
#include "support/physics/dynamics_test.h"

namespace {

using BodyTest = DynamicsTest;
using Type = GColShape::Type;

using nMath::pi;

TEST_F(BodyTest, InertiaComesFromTheShapes)
{
    struct Part {
        Type type;
        nVector dimensions;
        nVector position;
        nMatrix3 orientation;
    };
    // Each shape weighs 1. The 2 by 4 by 6 cuboid has (16 + 36) / 12 about x, and a quarter turn
    // about z swaps its x and y values. A sphere of radius 1 has 0.4, so two of them at x = 1 and
    // x = -1 give 0.8 about x and 0.8 + 2 = 2.8 about y and z. The last case has no such offset
    // term, because the pivot moves to the sphere's centre.
    const struct {
        std::vector<Part> parts;
        nVector pivot;
        nVector diagonal;
    } cases[] = {
        {{{Type::Cuboid, {2, 4, 6}}}, {}, {52.0f / 12, 40.0f / 12, 20.0f / 12}},
        {{{Type::Cuboid, {2, 4, 6}, {}, nMatrix3::RotationMatrixZAxis(pi / 2)}},
         {},
         {40.0f / 12, 52.0f / 12, 20.0f / 12}},
        {{{Type::Sphere, {1, 1, 1}, {1, 0, 0}}, {Type::Sphere, {1, 1, 1}, {-1, 0, 0}}}, {}, {0.8f, 2.8f, 2.8f}},
        {{{Type::Sphere, {1, 1, 1}, {2, 0, 0}}}, {2, 0, 0}, {0.4f, 0.4f, 0.4f}},
    };
    for (const auto& test : cases) {
        Prop& body = scene.NewBody();
        for (const Part& part : test.parts) {
            GColShape& shape = body.AddShape(part.type, part.dimensions);
            shape.position = part.position;
            shape.orientation = part.orientation;
        }
        body.ComputeInertiaTensorAndCoM(&body.collider);
        EXPECT_FLOAT_EQ(1 / body.inverse_mass, static_cast<float>(test.parts.size()));
        EXPECT_TRUE(Near(body.pivot, test.pivot));
        EXPECT_TRUE(Near(body.local_inverse_inertia, nMatrix3::ScaleMatrix(nVector(1, 1, 1) / test.diagonal)));
    }

    LogCapture log;
    Prop& mesh = scene.AddMeshFloor();
    mesh.ComputeInertiaTensorAndCoM(&mesh.collider);
    EXPECT_TRUE(Near(mesh.local_inverse_inertia, nMatrix3()));
    EXPECT_TRUE(log.Contains("Mesh inertia tensor UNIMPLEMENTED!"));
}

TEST_F(BodyTest, AnImpulseChangesThePointsSpeedByItsLength)
{
    Prop& box = scene.AddBox({1, 2, 3}, {2, 4, 6}, {0.3f, 0.7f, -0.2f});
    box.inverse_mass = 0.2f;
    // Comes after the change of mass, so that values derived from it are up to date when the
    // impulse is applied.
    box.ComputeAuxilliaryDatas();
    const nVector point(2, 4, 1);
    const nVector change(3, 0, 4);
    box.ApplyImpulse(point, change);

    nVector velocity;
    box.WorldPointVelocity(point, velocity);
    // The argument is a wanted change of velocity, not a momentum: (3, 0, 4) has length 5, and the
    // point gains 5 along that direction whatever the mass and the lever arm.
    EXPECT_NEAR(velocity.Dot(change.Normalize()), 5, 1e-4f);
    EXPECT_GT(box.angular_velocity.Len(), 0.5f);

    box.flags.Add(TauItem::Mobile);
    // The spin is still there, but with the flag set it no longer contributes to the speed of a
    // point.
    box.WorldPointVelocity(point, velocity);
    EXPECT_TRUE(Near(velocity, box.linear_velocity));
}

TEST_F(BodyTest, ForcesActForOneStepWithTheirArmFromTheOrigin)
{
    SwitchGravityOff();
    Prop& body = scene.AddPoint({5, 0, 0});
    body.inverse_mass = 0.5f;
    body.linear_damping = 1;
    body.angular_damping = 0.5f;
    body.SetInertiaTensorAndCoM(nMatrix3::ScaleMatrix({4, 4, 4}), {0, 0, 7});
    body.Reset(&body.position, nullptr);

    body.ApplyForce({6, 0, 0}, {0, 150, 0});
    // The arm is (1, 0, 0), taken from the body's position at x = 5. From the centre of mass,
    // which is 7 further along z, the torque would have an x component as well.
    EXPECT_TRUE(Near(body.torque, {0, 0, 150}));
    scene.Step(2);
    // The force counts in the first step only: 150 * 0.5 / 75 = 1, kept by a damping of 1. The
    // torque gives 150 / 4 / 75 = 0.5, which two steps of damping halve to 0.25 and then 0.125.
    EXPECT_TRUE(Near(body.linear_velocity, {0, 1, 0}));
    EXPECT_TRUE(Near(body.angular_velocity, {0, 0, 0.125f}));
}

TEST_F(BodyTest, ByDefaultABodyNeitherTurnsNorSleepsWhileSpinning)
{
    SwitchGravityOff();
    Prop& body = scene.AddPoint();
    // Borrowed from a fresh body, so that the test sees the default inertia, under which a torque
    // has no effect.
    body.local_inverse_inertia = scene.NewBody().local_inverse_inertia;
    body.Reset(nullptr, nullptr);
    body.ApplyTorque({0, 5, 0});
    scene.Step();
    EXPECT_TRUE(Near(body.angular_velocity, {}));
    EXPECT_EQ(body.orientation, nQuaternion());

    EXPECT_TRUE(body.TestVelocityThreshold(2000));
    // Even a tiny spin keeps the body awake, however generous the threshold.
    body.angular_velocity = {0, 1e-6f, 0};
    EXPECT_FALSE(body.TestVelocityThreshold(2000));
}

TEST_F(BodyTest, ABodyTurnsAboutItsCentreOfMass)
{
    SwitchGravityOff();
    Prop& body = scene.AddPoint();
    body.pivot = {1, 0, 0};
    body.angular_damping = 1;
    body.Reset(nullptr, nullptr);
    body.angular_velocity = {0, 0, pi / 2};
    // 75 steps make one second, hence a quarter turn. The centre of mass stays at (1, 0, 0) while
    // the body's origin swings round it, from (0, 0, 0) to (1, -1, 0).
    scene.Step(75);
    EXPECT_TRUE(Near(body.centre_of_mass, {1, 0, 0}, 1e-4f));
    EXPECT_TRUE(Near(body.position, {1, -1, 0}, 1e-3f));

    const nQuaternion reached = body.orientation;
    body.flags.Add(TauItem::Mobile);
    scene.Step(5);
    EXPECT_EQ(body.orientation, reached);
}

TEST_F(BodyTest, AMoveByHandOutlastsTheNextStep)
{
    SwitchGravityOff();
    Prop& body = scene.AddPoint();
    body.MoveTo({3, 4, 5});
    scene.Step();
    EXPECT_TRUE(Near(body.position, {3, 4, 5}));
    EXPECT_TRUE(Near(body.item.GetStoredPosition(), {3, 4, 5}));
}

TEST_F(BodyTest, ResetPlacesEverythingAtRestUnlessThereIsNoMode)
{
    const nVector position(1, 2, 3);
    const nVector rotation(0, pi / 2, 0);
    Prop& box = scene.AddBox({});
    box.linear_velocity = box.force = {1, 1, 1};
    // Put to sleep first, so that finding the box in the world's list afterwards shows that Reset
    // has woken it.
    world.Sleep(&box);
    box.Reset(&position, &rotation);

    const nMatrix4 pose = nMatrix4::FromMatrix3(nMatrix3::RotationMatrixYAxis(pi / 2), position);
    EXPECT_TRUE(world.GetList().Belong(&box));
    EXPECT_TRUE(Near(box.linear_velocity + box.force, {}));
    // The previous state, the item and the shape each hold a pose of their own, and Reset has to
    // bring all of them into line.
    EXPECT_TRUE(Near(box.previous.position, position));
    EXPECT_TRUE(Near(box.item.GetMatrix(), pose));
    EXPECT_TRUE(Near(box.Shape().world_matrix, pose));

    Prop& scenery = scene.NewBody();
    scenery.Reset(&position, &rotation);
    EXPECT_TRUE(Near(scenery.position, {}));
}

TEST_F(BodyTest, SceneryGoesByTheDisplacementOfItsItem)
{
    Prop& slab = scene.AddSlab();
    slab.item.SetPosition({0.25f, -1, 0});
    nVector velocity;
    slab.WorldPointVelocity({3, 0, 1}, velocity);
    // The displacement itself is returned, without dividing by the step; that would make it 18.75.
    EXPECT_TRUE(Near(velocity, {0.25f, 0, 0}));

    slab.ApplyLinearImpulse({1, 0, 0});
    EXPECT_TRUE(Near(slab.linear_velocity, {}));
}

} // namespace
