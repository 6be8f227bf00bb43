/*
 * Lets a test drive a scene with generated text and a clock moved by hand. Builders turn short
 * arguments into scene markup, which is either read straight into the scene or stored as a file.
 * Script classes also become files, which units refer to by name. After loading, a test calls
 * `Start`, then `Frames`, and reads what its scripts noted with `TakeTrace`.
 */
#include "support/scene/test_scene.h"

#include "foundation/system/rand.h"
#include "script/binder/script_api.h"
#include "support/foundation/nml_text.h"

#include <cmath>

TestScene::TestScene()
{
    nRand::Seed(1);
    master.Open();
    RegisterBasicBindings(master.GetVM());
    ScriptApi api(master.GetVM());
    // The binding holds this object; `trace` is declared before `master`, so it is destroyed after
    // it.
    api.Function("Trace", ".s", "", [this](const char* text) { trace.emplace_back(text); });
    api.Function(
        "Name", ".u", "", [](nMItem& item) { return item.name; }, IfNull("null"));
    scene.SetAsScriptGlobalScene();
}

void TestScene::SetScript(nScriptUnit& unit, const std::string& members)
{
    // The counter keeps classes and files apart within a scene: TestClass0 in TestClass0.nut, then
    // TestClass1.
    const std::string name = "TestClass" + std::to_string(class_count++);
    files.Put(name + ".nut", "class " + name + " {\n" + members + "\n}\n");
    unit.script = (name + ".nut").c_str();
    unit.class_name = name.c_str();
}

bool TestScene::Load(std::string_view items, std::string_view sections)
{
    return ReadFromText(scene, SceneText(items, sections));
}

void TestScene::PutScene(const std::string& path, std::string_view items, std::string_view sections)
{
    files.Put(path, "<NML=1.0>" + SceneText(items, sections));
}

void TestScene::Start()
{
    if (!scene.GetCurrentCamera())
        scene.AddCamera("camera");
    scene.Setup(false, 0);
    scene.Reset();
}

void TestScene::Frames(int count, float seconds)
{
    for (int i = 0; i < count; ++i) {
        // Rounded, because a float product can fall just short of a whole tick and a cast alone
        // would lose it.
        nEngine::dt_clock = static_cast<int>(std::lround(seconds * nEngine::ticks_per_second));
        nEngine::gtick += nEngine::dt_clock;
        scene.Evaluate();
    }
}

std::string TestScene::TakeTrace()
{
    std::string text;
    // The exchange empties `trace` at once, so the next call gives only later entries.
    for (const std::string& entry : std::exchange(trace, {}))
        text.append(text.empty() ? "" : " ").append(entry);
    return text;
}

std::string SceneText(std::string_view items, std::string_view sections)
{
    const std::string list = items.empty() ? "<Items>" : "<Items=" + std::string(items) + ">";
    return "<Scene=" + list + std::string(sections) + ">";
}

std::string ItemText(std::string_view kind, std::string_view name, int uid, float x, std::string_view shell,
                     std::string_view part)
{
    std::string placement = "<Item=<Position=<X=" + std::to_string(x) + "><Y=0.0><Z=0.0>>>";
    // A Trigger holds its placement directly and ignores `part`. Other kinds lose their M for the
    // inner tag: MCamera gives `<Camera=<Item=...>...>`.
    if (kind != "Trigger")
        placement = "<" + std::string(kind.substr(1)) + "=" + placement + std::string(part) + ">";
    return "<" + std::string(kind) + "=<MItem=<Id=\"" + std::string(name) + "\"><UId=" + std::to_string(uid) +
           "><Active>" + std::string(shell) + ">" + placement + ">";
}

GColShape& AddShape(nMItem& item, GColShape::Type type, float mass)
{
    GColShape& shape = *item.collision.AddShape();
    shape.type = type;
    shape.mass = mass;
    if (type == GColShape::Type::Cuboid)
        shape.dimensions = {2, 2, 2};
    return shape;
}
