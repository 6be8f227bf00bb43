#pragma once

#include "scene/item/managed_camera.h"
#include "scene/item/managed_light.h"
#include "scene/item/managed_object.h"
#include "scene/item/trigger.h"
#include "scene/scene.h"
#include "support/engine/test_engine.h"
#include "support/script/script_runner.h"

#include <string>
#include <string_view>
#include <vector>

/// An empty scene on an engine with recording devices and an open master. It needs a console that is on: benchmarks
/// put a `TestConsole` in front of it, and tests derive from `SceneTest`.
///
/// Scripts have the basic bindings, "g_scene", `Trace(text)`, which appends to `trace`, and `Name(item)`, which gives
/// "null" for an item that is gone.
class TestScene : public TestEngine {
public:
    TestScene();

    /// Has the unit instantiate a new class with these members at its next set-up.
    void SetScript(nScriptUnit& unit, const std::string& members);
    /// Reads what `SceneText` makes of the arguments.
    bool Load(std::string_view items, std::string_view sections = {});
    /// Makes a scene file of it.
    void PutScene(const std::string& path, std::string_view items, std::string_view sections = {});
    /// `Setup` and `Reset`, with a camera added if there is none.
    void Start();
    /// Evaluates `count` frames of `seconds` each.
    void Frames(int count = 1, float seconds = 0.02f);
    /// The entries of `trace` with a space between them; it is emptied.
    std::string TakeTrace();

    std::vector<std::string> trace;
    nScriptMaster master;
    ScriptRunner runner{master};
    nScene scene{engine, master};

private:
    int class_count = 0;
};

/// The text of a `<Scene>` with `items` in its `<Items>`, followed by `sections`.
std::string SceneText(std::string_view items, std::string_view sections = {});

/// The text of an active item at (x, 0, 0). `kind` is "MCamera", "MObject", "MLight" or "Trigger"; `shell` is added to
/// the `<MItem>`, and `part` to the `<Camera>`, `<Object>` or `<Light>`.
std::string ItemText(std::string_view kind, std::string_view name, int uid, float x = 0, std::string_view shell = {},
                     std::string_view part = {});

/// Gives the item a sphere of radius 1, or a cuboid with edges of 2.
GColShape& AddShape(nMItem& item, GColShape::Type type = GColShape::Type::Sphere, float mass = 1);

/// The names of a range of items or groups, with a space between them.
template <class Range>
std::string Names(const Range& range)
{
    std::string text;
    for (const auto* entry : range)
        text.append(text.empty() ? "" : " ").append(entry->name.View());
    return text;
}
