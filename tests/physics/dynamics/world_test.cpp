/*
 * Tests the physics world's clock, settings, body lists, sleep rule, debug drawing and
 * repeatability. A StepCounter is installed as the world's listener before each test; it counts
 * solved and dropped steps and can run an action in the middle of an update, which is how tests
 * slow the world down or change it while it works. Most expected numbers follow from the default
 * 75 steps a second.
 */
#include "foundation/system/system.h"
#include "support/foundation/log_capture.h"
#include "support/physics/dynamics_test.h"

#include <cstring>
#include <limits>

namespace {

struct StepCounter : TauEvent {
    void PhysicStep(void* /*user_data*/, bool was_solved) override
    {
        ++(was_solved ? solved : dropped);
        // The action runs for solved steps only; a dropped step is just counted.
        if (was_solved && action)
            action();
    }

    int solved = 0;
    int dropped = 0;
    std::function<void()> action;
};

class WorldTest : public DynamicsTest {
protected:
    WorldTest() { world.listener = &steps; }

    StepCounter steps;
};

// Keeps the order of the list, so the comparisons also check where a body was inserted.
std::vector<int> Uids(const nLinkedList& bodies)
{
    std::vector<int> uids;
    for (const TauItem* body : bodies.Each<TauItem>())
        uids.push_back(body->owner->GetUid());
    return uids;
}

TEST_F(WorldTest, FreeFall)
{
    Prop& body = scene.AddPoint();
    Prop& heavy = scene.AddPoint();
    // A hundredth of the inverse mass must not change the fall; only the gravity scale does, and
    // it doubles the distance.
    heavy.inverse_mass = 0.01f;
    heavy.gravity_scale = 2;
    Prop& floating = scene.AddPoint();
    floating.flags.Add(TauItem::NoGravity);

    scene.Step(75);
    EXPECT_NEAR(body.position.y, -4.845f, 1e-3f);
    EXPECT_NEAR(body.linear_velocity.y, -9.437f, 1e-3f);
    EXPECT_NEAR(heavy.position.y, 2 * body.position.y, 1e-3f);
    EXPECT_EQ(floating.position.y, 0);
}

TEST_F(WorldTest, UpdateRunsTheStepsThatAreDueAndSaysHowFarAheadItIs)
{
    Prop& body = scene.AddPoint();
    // 0.02 s is 1.5 steps, so two are run and the world is half a step ahead. An update of no time
    // then runs nothing and gives the same answer.
    EXPECT_NEAR(world.Update(0.02f), 0.5f, 1e-5f);
    EXPECT_NEAR(world.Update(0), 0.5f, 1e-5f);
    EXPECT_EQ(steps.solved, 2);

    world.Reset();
    // After a reset even an update of no time runs one step, and the world is then one whole step
    // ahead.
    EXPECT_FLOAT_EQ(world.Update(0), 1);
    EXPECT_EQ(steps.solved, 3);

    // With its only body asleep the world reports no solved step, although 0.1 s would be enough
    // for seven.
    world.Sleep(&body);
    world.Update(0.1f);
    EXPECT_EQ(steps.solved, 3);
    EXPECT_EQ(world.GetStatistics().sleeping, 1u);
}

TEST_F(WorldTest, ASlowFrameDropsItsRemainingSteps)
{
    LogCapture log;
    scene.AddPoint();
    steps.action = [] { System::Sleep(10); };
    // 0.1 s is 7.5 steps, so eight are due. Two are solved, each held up by the action's 10 ms,
    // and six are dropped; the clock passes all eight, which leaves it half a step ahead as usual.
    EXPECT_NEAR(world.Update(0.1f), 0.5f, 1e-4f);
    EXPECT_EQ(steps.solved, 2);
    EXPECT_EQ(steps.dropped, 6);
    EXPECT_TRUE(log.Contains("Physic skipping 5 update(s)..."));

    // A step too short to register must not hang the frame.
    EXPECT_GT(world.Update(1e9f), 0);
}

TEST_F(WorldTest, SettingsThatWouldHangOrCrashAreRefused)
{
    using Limits = std::numeric_limits<float>;
    // NaN compares false with everything, so a check that only looks for values outside a range
    // would let it through.
    for (const float frequency : {0.0f, -999.0f, 1e8f, Limits::infinity(), Limits::quiet_NaN(), Limits::denorm_min()})
        EXPECT_FALSE(world.SetFrequency(frequency));
    EXPECT_FALSE(world.SetContactIteration(-1));
    EXPECT_FALSE(world.SetConstraintIteration(-1));
    EXPECT_FALSE(world.SetConstraintIteration(65536));
    EXPECT_FALSE(world.AllocateCollisionNode(-1, 10));
    // Ten nodes with this many contacts each would overflow an int when multiplied.
    EXPECT_FALSE(world.AllocateCollisionNode(10, std::numeric_limits<int>::max()));
    EXPECT_EQ(world.GetFrequency(), 75);
    EXPECT_EQ(world.GetContactIteration() + world.GetConstraintIteration(), 32);
}

TEST_F(WorldTest, BodiesMoveBetweenTheLists)
{
    Prop& a = scene.AddPoint();
    Prop& b = scene.AddPoint();
    Prop& c = scene.AddPoint();
    b.linear_velocity = {1, 0, 0};
    world.Sleep(&b);
    // Adding a body that is asleep does not wake it, and waking a frozen one does not unfreeze it.
    world.AddItem(b);
    world.FreezeItem(c, true);
    world.Wake(&c);
    EXPECT_EQ(Uids(world.GetList()), std::vector{0});
    EXPECT_EQ(Uids(world.GetSleepingList()), std::vector{1});
    EXPECT_EQ(Uids(world.GetFrozenList()), std::vector{2});
    EXPECT_EQ(b.linear_velocity.x, 1) << "a body goes to sleep as it is";

    // Unfreezing also wakes a sleeper, and each body returns at the end of the awake list: 0, then
    // 2, then 1.
    world.FreezeItem(c, false);
    world.FreezeItem(b, false);
    EXPECT_EQ(Uids(world.GetList()), (std::vector{0, 2, 1}));
    EXPECT_TRUE(Near(b.linear_velocity, {})) << "and wakes up at rest";

    EXPECT_TRUE(world.RemoveItem(c, false));
    EXPECT_FALSE(world.RemoveItem(c, false));
    // Once removed, a body is not brought back into any list by freezing and unfreezing.
    world.FreezeItem(c, true);
    world.FreezeItem(c, false);
    EXPECT_FALSE(c.IsInList());

    world.AddItem(c);
    world.Sleep(&a);
    // Resetting wakes the sleeping body, which here ends up last.
    world.Reset();
    EXPECT_EQ(Uids(world.GetList()), (std::vector{2, 1, 0}));

    // Unfreezing an awake body leaves it where it is, but without the forces it had gathered.
    b.ApplyForce({1, 0, 0}, {0, 3, 0});
    world.FreezeItem(b, false);
    EXPECT_EQ(Uids(world.GetList()), (std::vector{2, 1, 0}));
    EXPECT_TRUE(Near(b.force + b.torque, {}));
}

// Three quarters of a second is 56.25 steps, so the 56th calm step in a row puts the body to
// sleep. A speed of 0.07 breaks the calm and starts the count again, while 0.06 still counts as
// calm.
TEST_F(WorldTest, ABodySleepsAfterThreeQuartersOfASecondOfCalm)
{
    SwitchGravityOff();
    Prop& body = scene.AddPoint();
    scene.Step(30);
    body.linear_velocity = {0.07f, 0, 0};
    scene.Step();
    body.linear_velocity = {0.06f, 0, 0};
    scene.Step(55);
    EXPECT_TRUE(body.IsActive());
    scene.Step();
    EXPECT_FALSE(body.IsActive());
    // A body that dozes off by itself loses the rest of its velocity, unlike one sent to sleep
    // with Sleep.
    EXPECT_EQ(body.linear_velocity.x, 0);

    body.ApplyImpulse({}, {1e-4f, 0, 0});
    body.force = {0.005f, 0, 0};
    scene.Step();
    EXPECT_FALSE(body.IsActive());

    body.force = {0.02f, 0, 0};
    world.sleeping_enabled = false;
    // 100 steps is well past the 56 that would bring sleep if it were enabled.
    scene.Step(100);
    EXPECT_TRUE(body.IsActive());
}

TEST_F(WorldTest, TheListenerMayChangeAnything)
{
    scene.AddSlab();
    Prop& doomed = scene.AddBox({0, 0.49f, 0});
    Prop& sleeper = scene.AddSphere({3, 5, 0});
    Prop& survivor = scene.AddBox({-3, 0.49f, 0});
    // Runs inside the step: one body disappears, another falls asleep and the contact storage is
    // replaced while the world is still at work.
    steps.action = [&] {
        scene.Destroy(doomed);
        world.Sleep(&sleeper);
        world.AllocateCollisionNode(4, 16);
    };
    sleeper.linear_velocity = {1, 0, 0};
    sleeper.linear_damping = 1;
    scene.Step();
    // Cleared before stepping on, because a second run would destroy the same body again.
    steps.action = nullptr;
    scene.Step(300);

    EXPECT_FALSE(sleeper.collider.active);
    // Undamped at speed 1 the sleeper moves 1/75 in the step that sends it to sleep, and must not
    // move in the 300 that follow.
    EXPECT_NEAR(sleeper.position.x, 3 + 1 / 75.0f, 1e-5f);
    EXPECT_NEAR(survivor.position.y, 0.5f, 0.02f);
}

TEST_F(WorldTest, DebugDrawingShowsContactsAndAwakeBodies)
{
    renderer.OpenVideo(640, 480, 32, {});
    scene.AddSlab();
    Prop& sphere = scene.AddSphere({2, 0.49f, 0});
    world.Sleep(&scene.AddPoint());
    scene.Step();
    ASSERT_EQ(world.GetStatistics().contacts, 1u);

    world.DBG_Contact(renderer, 2);
    ASSERT_EQ(renderer.lines.size(), 4u);
    EXPECT_TRUE(Near(renderer.lines[3].from, {2, 0, 0}, 0.02f));
    EXPECT_TRUE(Near(renderer.lines[3].to - renderer.lines[3].from, {0, 0.2f, 0}));
    EXPECT_EQ(renderer.lines[3].color, nColor::Red);

    renderer.Forget();
    // 45 of the 56.25 steps of calm needed for sleep are 0.8 of the way, which leaves 0.2 for the
    // green checked below.
    sphere.sleep_counter = 45;
    world.DBG_Body(renderer, 2);
    ASSERT_EQ(renderer.lines.size(), 3u);
    EXPECT_TRUE(Near(nVector::Lerp(renderer.lines[0].from, renderer.lines[0].to, 0.5f), sphere.position));
    EXPECT_NEAR(renderer.lines[0].color->g, 0.2f, 1e-5f);
}

TEST_F(WorldTest, AThousandBoxesEndInTheSameBitsEveryTime)
{
    const auto run = [&] {
        BodyScene field(engine);
        field.AddBoxField(1000);
        for (Prop& box : field.bodies)
            if (box.uid % 7 == 1)
                box.ApplyImpulse(box.position + nVector(0, 0.4f, 0.3f), {14, 1, 0});
        field.Step(12);
        EXPECT_GT(field.physics.GetStatistics().nodes, 800u);

        std::vector<TauPhysicState> states(field.bodies.begin(), field.bodies.end());
        return states;
    };
    // Each run builds its own scene from nothing, so state carried over from the first in the
    // shared engine would show up as a difference.
    const auto first = run();
    const auto second = run();
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are the point.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(TauPhysicState)), 0);
}

} // namespace
