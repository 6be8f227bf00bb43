#pragma once

#include "support/bindings/binding_test.h"
#include "support/scene/scene_test.h"

/// A scene with a camera at the origin, and the whole script API. Scripts also have `NewItem(name)`, `Frames(count)`,
/// and `Round(value)`, which takes a number or a vector to three decimals.
class ItemApiTest : public SceneTest {
protected:
    ItemApiTest()
    {
        RegisterManagerBinding(master.GetVM());
        ScriptApi(master.GetVM()).Function("Frames", ".i", "", [this](int count) { Frames(count); });
        runner.Run(game_classes);
        runner.Run(R"(
            function NewItem(name) { return ObjectGetItem(SceneAddObject(g_scene, name)) }
            function Round(v) {
                if (typeof v == "float")
                    return floor(v * 1000 + 0.5) / 1000
                local rounded = Vector(Round(v.x), Round(v.y), Round(v.z))
                rounded.w = v.w
                return rounded
            }
            function Flat(x, y, z) { local v = Vector(x, y, z); v.w = 0.0; return v })");
        SetGlobal(master, "g_render", &engine.GetRenderer());
        SetGlobal<nMItem*>(master, "no_item", nullptr);
        Start();
    }

    /// A new object, which scripts know as an item of the same name.
    nMObject& AddItem(const char* name)
    {
        nMObject* object = scene.AddObject(name);
        SetGlobal<nMItem*>(master, name, object);
        return *object;
    }

    void Expect(std::initializer_list<ScriptCase> cases) { ExpectResults(runner, cases); }
};
