/*
 * Measures the physics step on a field of boxes, awake and asleep, and the cost of adding and
 * removing linked bodies. BoxField settles the boxes first, so that the budgets see a steady
 * state. Sleeping is switched off until FallAsleep, without which boxes at rest would drop out of
 * the awake figures.
 */
#include "budget.h"
#include "support/engine/test_engine.h"
#include "support/physics/body_scene.h"
#include "support/platform/test_console.h"

namespace {

struct Stage : TestConsole, TestEngine {
    // The bases are constructed before this member, so the engine it takes already exists.
    BodyScene scene{TestEngine::engine};
};

/// A thousand boxes that have settled on a mesh floor but are kept awake.
class BoxField : Stage {
public:
    BoxField()
    {
        scene.physics.sleeping_enabled = false;
        scene.AddBoxField(1000);
        scene.Step(75);
    }

    void Step() { scene.Step(); }

    void FallAsleep()
    {
        scene.physics.sleeping_enabled = true;
        scene.Step(150);
    }
};

/// Adds a chain of bodies to the world, link by link, and takes it away again.
double SecondsToAddAndRemove(int count)
{
    Stage stage;
    BodyScene& scene = stage.scene;
    for (int i = 0; i < count; ++i)
        scene.NewBody();

    return Seconds([&] {
        // The first constraint gets null as its partner and each later one the body before it, so
        // there are as many constraints as bodies.
        TauItem* last = nullptr;
        for (Prop& body : scene.bodies) {
            scene.physics.AddItem(body);
            scene.physics.AddConstraint(std::make_unique<TauDistanceConstraint>(scene.physics, last, &body));
            last = &body;
        }
        // Leaves the bodies out of the world again, so that the next iteration can add the same
        // ones.
        for (Prop& body : scene.bodies)
            scene.physics.RemoveItem(body, true);
    });
}

} // namespace

BUDGET(StepTime, "Physics step of 1,000 awake boxes on a mesh", AtMost(8, "ms"))
{
    BoxField field;
    return 1e3 * Seconds([&] { field.Step(); });
}

BUDGET(SleepingStepShare, "Physics step of the same boxes asleep", AtMost(5, "% of awake"))
{
    BoxField field;
    // Has to be measured before FallAsleep, which changes this same field.
    const double awake = Seconds([&] { field.Step(); });
    field.FallAsleep();
    return 100 * Seconds([&] { field.Step(); }) / awake;
}

BUDGET(StepAllocations, "Allocations in a steady physics step", AtMost(0, "calls"))
{
    BoxField field;
    return static_cast<double>(CountAllocations([&] { field.Step(); }));
}

BUDGET(AddRemoveGrowth, "Adding and removing 10,000 bodies against 1,000", AtMost(20, "x"))
{
    return SecondsToAddAndRemove(10'000) / SecondsToAddAndRemove(1'000);
}
