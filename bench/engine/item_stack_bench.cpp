/*
 * Measures the renderer's item stack for one frame: reset, push, sort and cull. Crowd sets up the
 * objects and camera and runs a first frame itself. Both budgets therefore see a frame that
 * repeats earlier work, one for its time and one for its allocations.
 */
#include "budget.h"
#include "engine/item/camera.h"
#include "engine/item/object.h"
#include "support/engine/meshes.h"
#include "support/engine/test_engine.h"
#include "support/platform/test_console.h"

#include <deque>

namespace {

/// A full item stack of boxes, scattered so that about half of them are in view.
class Crowd : TestConsole, TestEngine {
public:
    Crowd()
    {
        nGeometry* box = MakeGeometry(engine, BoxMesh());
        box->Setup();
        for (int i = 0; i < 2048; ++i) {
            nObject& object = objects.emplace_back(engine);
            object.SetGeometry(box);
            // Centres fall between 80 and 180 along z and within 50 of the axis.
            object.SetPosition(nVector::Randomize(-50, 50) + nVector(0, 0, 130));
            object.SetRotation(nVector::Randomize(-3, 3));
        }
        renderer.view_item = &camera;
        renderer.ApplyView();
        // Lets storage that grows on first use do so before anything is measured.
        Frame();
    }

    void Frame()
    {
        renderer.ItemStackReset();
        for (nObject& object : objects)
            renderer.PushObject(&object);
        renderer.ItemStackSort();
        renderer.ItemStackCull(false);
    }

private:
    nCamera camera{engine};
    // A deque grows without moving its elements, so the objects keep their addresses.
    std::deque<nObject> objects;
};

} // namespace

BUDGET(ItemStackTime, "Push, sort and cull of 2,048 objects", AtMost(0.5, "ms"))
{
    Crowd crowd;
    return 1e3 * Seconds([&] { crowd.Frame(); });
}

BUDGET(ItemStackAllocations, "Push, sort and cull of 2,048 objects: allocations", AtMost(0, "calls"))
{
    Crowd crowd;
    return static_cast<double>(CountAllocations([&] { crowd.Frame(); }));
}
