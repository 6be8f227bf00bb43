/*
 * Times a script function that reads and writes back the position of each of 1,000 items, called
 * through the virtual machine with the manager binding registered.
 */
#include "bindings/manager_binding.h"
#include "budget.h"
#include "support/platform/test_console.h"
#include "support/scene/test_scene.h"

#include <cmath>

BUDGET(MoveItems, "ItemGetPosition + ItemSetPosition of 1,000 items", AtMost(1, "ms"))
{
    const TestConsole console;
    TestScene world;
    RegisterManagerBinding(world.master.GetVM());
    world.runner.Run(R"(
        items <- array(1000).map(@(unused) ObjectGetItem(SceneAddObject(g_scene, "item")))
        function Move() {
            foreach (item in items)
                ItemSetPosition(item, ItemGetPosition(item))
        })");
    bool ran = false;
    const double seconds =
        Seconds([&] { ran = world.master.SetupFunctionCall("Move") && world.master.DoFunctionCall(0); });
    // A call that could not be set up or failed gives infinity, which no ceiling admits.
    return ran ? 1000 * seconds : INFINITY;
}
