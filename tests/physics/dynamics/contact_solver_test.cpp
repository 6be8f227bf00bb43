/*
 * Checks the contact solver of the physics world, first against a plain reference that handles one
 * contact after another, then through whole simulations of drops, rolls, stacks and hits.
 * SolveOneAtATime gathers the contacts in node order and hands them to SolveContact, which works
 * out one impulse and pushes both bodies with it. The comparison builds the same heap in two
 * scenes and lets the world solve one and the reference the other, so both must start with equal
 * bodies and contacts. The remaining tests step a scene and look at positions, velocities or
 * activity afterwards.
 */
#include "support/physics/dynamics_test.h"

#include <random>

namespace {

using ContactTest = DynamicsTest;

/// The solver's rule for one contact, written plainly.
void SolveContact(const GColNode& node, const nVector& point, bool second, float frequency)
{
    TauItem& a = *node.a->owner->body;
    TauItem& b = *node.b->owner->body;
    const nVector& n = node.normal;
    nVector velocity_a;
    nVector velocity_b;
    a.WorldPointVelocity(point, velocity_a);
    b.WorldPointVelocity(point, velocity_b);
    const nVector relative = velocity_a - velocity_b;
    // Two static bodies would both respond with 0, and the impulse would be divided by zero. A
    // negative product means that the bodies already part along the normal.
    if ((a.IsStatic() && b.IsStatic()) || relative.Dot(n) < 0)
        return;

    // Velocity gained along the normal per unit of impulse. If both bodies answer 1 and close at 2
    // without bounce or sliding, the impulse is 2 / (1 + 1) = 1.
    const auto response = [&](const TauItem& body) {
        return body.IsStatic() ? 0 : body.InverseMassAlong(body.ArmTo(point), n);
    };
    nVector approach = n * relative.Dot(n);
    // Taken before the approach is reduced below, or the part held back there would count as
    // sliding and be braked by friction.
    const nVector slide = relative - approach;
    // Below a speed of 0.1 (0.01 squared) a shallow contact removes only a quarter of its approach
    // in one pass and leaves the rest to later passes.
    if (relative.Len2() < 0.01f && node.depth < 0.01f)
        approach *= 0.25f;

    // The second solve has neither bounce nor depth bias; it only works on the approach and
    // sliding that are left.
    const float restitution = second ? 0 : std::clamp(node.a->restitution + node.b->restitution, 0.0f, 1.0f);
    const nVector bias = second ? nVector() : n * node.depth * frequency * 0.125f;
    const float friction = 0.45f * node.a->dynamic_friction * node.b->dynamic_friction;
    const nVector impulse =
        (approach * -(1 + restitution) - slide * friction + bias) * (1 / (response(a) + response(b)));
    // Each body looks at the other's Ghost flag, so a ghost is pushed by what it meets but pushes
    // nothing itself.
    if (!a.IsStatic() && !b.flags.Test(TauItem::Ghost))
        a.Push(a.ArmTo(point), impulse);
    if (!b.IsStatic() && !a.flags.Test(TauItem::Ghost))
        b.Push(b.ArmTo(point), impulse.Reverse());
}

void SolveOneAtATime(const Tau& world, bool second)
{
    std::vector<std::pair<const GColNode*, nVector>> contacts;
    for (const GColNode& node : world.GetNodes())
        for (const GColContact& contact : world.GetContacts(node))
            contacts.emplace_back(&node, contact.point);

    for (int pass = 0; pass < world.GetContactIteration(); ++pass) {
        // Reversed before each pass, so the first runs from the last contact to the first and the
        // next one forwards. Each impulse changes the velocities that the following contacts read,
        // so an exact match depends on this order.
        std::reverse(contacts.begin(), contacts.end());
        for (const auto& [node, point] : contacts)
            SolveContact(*node, point, second, world.GetFrequency());
    }
}

/// Bodies of every sort, jammed into each other and into two moving floors.
void BuildHeap(BodyScene& scene)
{
    // The generator starts from the same seed in each call, which is what makes two heaps equal.
    // Any draw added below shifts all later ones, in both heaps alike.
    std::mt19937 generator(5);
    const auto random = [&](float limit) { return std::uniform_real_distribution<float>(0, limit)(generator); };
    const auto around = [&](float reach) { return nVector{random(2) - 1, random(2) - 1, random(2) - 1} * reach; };

    scene.AddSlab(6).item.SetPosition({0.01f, -0.99f, 0});
    scene.AddMeshFloor(12, 4).item.SetRotation({0, 0.01f, 0});
    // The divisors have no common factor, so the properties meet in many combinations: body 35 is
    // Mobile and put to sleep, body 143 is a Ghost with no inverse mass, and body 0 has them all.
    for (int i = 0; i < 150; ++i) {
        const nVector position = around(1) * nVector(4, 1, 4) + nVector(0, 1, 0);
        Prop& body = i % 3 ? scene.AddBox(position, {1, 0.7f, 1.2f}, around(3)) : scene.AddSphere(position);
        body.MoveTo(position + around(0.01f));
        body.SynchronizeCollision();
        body.inverse_mass = i % 13 ? 0.2f + random(2) : 0;
        // Even bodies are slow enough for some contacts to fall under the solver's limit for slow,
        // shallow ones; odd bodies mostly stay above it.
        body.linear_velocity = around(i % 2 ? 2 : 0.05f);
        body.angular_velocity = around(i % 2 ? 2 : 0.05f);
        body.flags.Assign(TauItem::Ghost, i % 11 == 0);
        body.flags.Assign(TauItem::Mobile, i % 7 == 0);
        body.Shape().restitution = random(0.7f);
        body.Shape().dynamic_friction = random(1);
        if (i % 5 == 0)
            scene.physics.Sleep(&body);
    }
    scene.physics.PopulateCollision();
}

TEST_F(ContactTest, BatchesGiveExactlyWhatOneContactAtATimeWould)
{
    BodyScene plain(engine);
    BuildHeap(scene);
    BuildHeap(plain);
    // Guards the comparison: with few or no contacts, equal velocities would prove little.
    ASSERT_GT(world.GetNodes().size(), 300u);

    // The second solve continues from the velocities the first one left, on the same contacts, so
    // the order of the two matters.
    for (const bool second : {false, true}) {
        world.Solver(second);
        SolveOneAtATime(plain.physics, second);
        auto expected = plain.bodies.begin();
        for (const Prop& body : scene.bodies) {
            ASSERT_TRUE(Near(body.linear_velocity, expected->linear_velocity, 0)) << body.uid;
            ASSERT_TRUE(Near(body.angular_velocity, expected->angular_velocity, 0)) << body.uid;
            ++expected;
        }
    }
}

TEST_F(ContactTest, DroppedBodiesComeToRestOnEveryFloor)
{
    constexpr float floor_size = 20;
    for (int variant = 0; variant < 8; ++variant) {
        // The bits of the variant pick the case: 5 is binary 101, a box on a slab with the body
        // starting first.
        const bool is_box = variant & 1;
        const bool on_mesh = variant & 2;
        // Pairs are offered in the order in which their boxes start along x.
        const bool body_starts_first = variant & 4;
        SCOPED_TRACE(variant);

        BodyScene drop(engine);
        on_mesh ? drop.AddMeshFloor(floor_size) : drop.AddSlab(floor_size);
        // Starting first means x = 0.4 - 10 = -9.6, so a body reaching 0.5 to each side begins at
        // -10.1, just before the floor's edge at -10.
        const nVector start(body_starts_first ? 0.4f - floor_size / 2 : 3, 1.5f, 1);
        Prop& body = is_box ? drop.AddBox(start) : drop.AddSphere(start);

        drop.Step(4 * 75);
        EXPECT_FALSE(body.IsActive());
        EXPECT_NEAR(body.position.y, 0.5f, 0.02f);

        // Unfrozen, it is simulated again, and touches its floor again.
        drop.physics.FreezeItem(body, false);
        EXPECT_TRUE(body.IsActive());
        drop.Step(30);
        EXPECT_NEAR(body.position.y, 0.5f, 0.02f);

        // With a mass of 1 the body rises 3 * 10 / 75 = 0.4 in ten steps, less about 0.1 for
        // gravity, and so reaches about 0.8.
        body.ApplyLinearImpulse({0, 3, 0});
        drop.Step(10);
        EXPECT_GT(body.position.y, 0.7f);
    }
}

TEST_F(ContactTest, AFastSphereRollsOnABoxWithoutSinking)
{
    constexpr float speed = 9;
    scene.AddSlab(100);
    Prop& sphere = scene.AddSphere({0, 0.5f, -20});
    sphere.linear_velocity = {0, 0, speed};
    // Rolling without slipping: 9 / 0.5 = 18 radians a second about x cancels the forward speed at
    // the lowest point, so friction has nothing to brake.
    sphere.angular_velocity = {speed / 0.5f, 0, 0};
    scene.Step(75);
    EXPECT_NEAR(sphere.position.y, 0.5f, 0.02f);
    EXPECT_GT(sphere.linear_velocity.z, 0.9f * speed);
}

TEST_F(ContactTest, RestingBodiesShowInThePairCacheButNotByTheirFlag)
{
    // The 135 steps of this test are longer than the calm after which a resting body would fall
    // asleep.
    world.sleeping_enabled = false;
    scene.AddMeshFloor();
    const Prop& sphere = scene.AddSphere({3, 0.5f, 1});
    const Prop& box = scene.AddBox({-3, 0.5f, 1});
    scene.Step(75);

    GCollide::PairCache& pairs = scene.collision.GetCollisionMonitor();
    for (int frame = 0; frame < 60; ++frame) {
        // Emptied before each step, so the two pairs counted must come from that step alone.
        pairs.DeleteAll();
        scene.Step();
        ASSERT_EQ(pairs.GetCount(), 2) << frame;
        world.PopulateCollision();
        ASSERT_FALSE(sphere.collider.collided || box.collider.collided) << frame;
    }
}

TEST_F(ContactTest, AStackStands)
{
    scene.AddMeshFloor();
    for (const float height : {0.5f, 1.5f, 2.5f})
        scene.AddBox({2, height, 5});
    scene.Step(6 * 75);
    EXPECT_TRUE(Near(scene.bodies.back().position, {2, 2.5f, 5}, 0.1f));
}

TEST_F(ContactTest, AHitWakesASleeperAndConservesMomentum)
{
    SwitchGravityOff();
    Prop& thrown = scene.AddSphere({-2, 0.2f, 0});
    Prop& struck = scene.AddSphere({});
    // A damping factor of 1 keeps the whole velocity; anything less would drain the momentum
    // compared at the end.
    thrown.linear_damping = struck.linear_damping = 1;
    struck.inverse_mass = 1 / 3.0f;
    world.Sleep(&struck);
    thrown.ApplyLinearImpulse({4, 0, 0});

    scene.Step(40);
    EXPECT_GT(struck.position.x, 0.2f);
    EXPECT_GT(nVector::Dist(thrown.position, struck.position), 1);
    // The struck sphere has a mass of 3 and the thrown one of 1, so the sum must still equal the
    // impulse of 4.
    EXPECT_TRUE(Near(thrown.linear_velocity + struck.linear_velocity * 3, {4, 0, 0}, 1e-4f));
}

TEST_F(ContactTest, AGhostIsStoppedButDisturbsNothing)
{
    SwitchGravityOff();
    Prop& ghost = scene.AddSphere({-2, 0, 0});
    Prop& sleeper = scene.AddSphere({});
    ghost.flags.Add(TauItem::Ghost);
    world.Sleep(&sleeper);
    ghost.ApplyLinearImpulse({4, 0, 0});

    scene.Step(40);
    // Two spheres of radius 0.5 touch when the ghost is at -1; the limit allows it to sink in by
    // 0.1.
    EXPECT_LT(ghost.position.x, -0.9f);
    EXPECT_FALSE(sleeper.IsActive());
    EXPECT_TRUE(Near(sleeper.linear_velocity, {}));
}

TEST_F(ContactTest, ABodyWithoutMassIsAPinnedObstacle)
{
    // The top of the table lies at -0.5 + 0.5 = 0, so the box must come to rest at 0.5 while
    // gravity leaves the table where it was.
    Prop& table = scene.AddBox({0, -0.5f, 0}, {4, 1, 4});
    table.mass = 0;
    table.Setup();
    Prop& box = scene.AddBox({0, 1, 0});
    scene.Step(4 * 75);
    EXPECT_TRUE(Near(table.position, {0, -0.5f, 0}));
    EXPECT_NEAR(box.position.y, 0.5f, 0.02f);
}

} // namespace
