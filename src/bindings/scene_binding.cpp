/*
 * Gives scripts the whole life of a scene: loading and setup, finding and deleting items, light
 * and fog, rendering, physics, ray casts, recording and debug views. Loading only adds content;
 * `SceneSetup` makes it ready and opens the scripts, after which updates and rendering take turns.
 * `SceneRender` performs all drawing steps at once, while the separate natives let a script run
 * those steps itself. Deletion has two forms, immediate or queued for the next update.
 * RegisterSceneBinding opens the area and calls one binder per topic, and the helpers stand before
 * the binder that uses them.
 */
#include "bindings/areas.h"
#include "bindings/item_binding.h"
#include "bindings/toolkit.h"
#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "engine/material/material.h"
#include "engine/scene_record.h"
#include "foundation/system/log.h"
#include "scene/item/managed_light.h"
#include "scene/item/trigger.h"
#include "scene/scene.h"

namespace {

// The group comes back through the pointer argument. It starts as null, so that is what a script
// receives if the load stores no group.
nGroup* LoadIntoGroup(nScene& scene, const char* path, std::uint32_t flags)
{
    nGroup* group = nullptr;
    scene.FromMetaFileStoreGroup(path, &group, flags);
    return group;
}

// Only stores the two names and opens nothing, so it has to be called before `SceneSetup` to have
// an effect there.
void SetScript(nScene& scene, const char* file, const char* class_name)
{
    scene.script_unit.script = file;
    scene.script_unit.class_name = class_name;
}

void BindLifeCycle(ScriptApi& api)
{
    api.Function("ScenePreloadResources", ".us", "Loads the geometries that a scene file names; whether it was read.",
                 &nScene::PreloadResources);
    api.Function("SceneFromFile", ".us", "Adds a scene file's content, to be set up next; whether it was read.",
                 [](nScene& scene, const char* path) { return scene.FromMetaFile(path); });
    api.Alias("SceneFromNML", "SceneFromFile");
    api.Function("SceneFromFileStoreGroup", ".usi", "Adds the `FlagLoad...` parts of a scene file as a new group.",
                 LoadIntoGroup);
    api.Alias("SceneFromNMLStoreGroup", "SceneFromFileStoreGroup");
    api.Function("SceneGetName", ".u", "The file that the scene read last.", &nScene::GetName, IfNull("Null"));
    api.Function("SceneSetScript", ".uss", "Names the script file and the class that `SceneSetup` will open.",
                 SetScript);
    api.Function(
        "SceneGetScriptInstance", ".u", "The instance of the scene's script class. A null scene ends the call.",
        [](nScene& scene) { return scene.script_unit.GetInstance(); }, IfNull(EndCall()));
    api.Function("SceneSetGlobal", ".u", "Makes the scene `g_scene`.",
                 [](nScene& scene) { scene.SetAsScriptGlobalScene(); });
    // Loaded content stays unprepared until this call, so it follows `SceneFromFile` and
    // `SceneSetScript`, and comes before the first update.
    api.Function("SceneSetup", ".u", "Gets what was loaded ready, and opens its scripts.",
                 [](nScene& scene) { scene.Setup(true, 1); });
    api.Function("SceneRecordLocation", ".u", "Makes where the items are now the place that `SceneReset` returns to.",
                 &nScene::RecordLocation);
    api.Function("SceneReset", ".u", "Puts the items back in their first places, and sends `OnReset`.", &nScene::Reset);
    api.Function("SceneUpdate", ".u", "Carries out deletions and, if there is a camera, advances by a frame.",
                 [](nScene& scene) { scene.Evaluate(); });
    // Sets a flag and nothing more; whoever runs the scene has to look at it.
    api.Function("SceneEnd", ".u", "Marks the scene as ended. It runs on.", [](nScene& scene) { scene.ended = true; });
}

// A missing group is logged and also returned as null, so the script still has to test the result.
// The message names the scene by the file it read last.
nGroup* SceneFindGroup(const nScene& scene, const char* name)
{
    nGroup* group = scene.Group(name);
    if (!group)
        LOG_ERROR << "group '" << name << "' not found in scene '" << scene.GetName() << "'.";
    return group;
}

void BindItems(ScriptApi& api)
{
    // Scripts get a separate list, so adding or deleting items while walking through it does not
    // disturb the walk.
    api.Function("SceneGetItemList", ".u", "Every item, oldest first.",
                 [](nScene& scene) { return scene.GetItems().ToVector(); });
    api.Function("SceneGetItemChildrenList", ".uu", "The items linked directly below an item.",
                 [](nScene& scene, nMItem& parent) { return scene.GetLinkedItems(parent); });
    api.Function("SceneFindItem", ".us", "The item of that name.",
                 [](nScene& scene, const char* name) { return scene.Find(name); });
    // The order changes on the way: scripts give the parent first, Find wants the name first. The
    // parent is a pointer because null has a meaning here, namely no restriction to one parent.
    api.Function("SceneFindItemChild", ".uus", "An item's child of that name; with `NullItem`, any item of that name.",
                 [](nScene& scene, nMItem* parent, const char* name) { return scene.Find(name, parent); });
    api.Function("SceneFindGroup", ".us", "The group of that name.", SceneFindGroup);
    // The copy is returned as it is, whereas `SceneAddLight` passes its light through MakeReady; a
    // script has to set the copy up before relying on it.
    api.Function("SceneDuplicateItem", ".uu", "A copy of an item, with its name and parent, not yet set up.",
                 &nScene::DuplicateItem);
    api.Function("SceneAddLight", ".us", "A new point light of that name, ready for use.",
                 [](nScene& scene, const char* name) { return MakeReady(scene.AddLight(name)); });
}

void BindDeletion(ScriptApi& api)
{
    // Queued, so the item still exists for the rest of the current script call and goes when an
    // update carries out deletions.
    api.Function("SceneDeleteItem", ".uu", "Has the next update delete one of the scene's items.",
                 [](nScene& scene, nMItem& item) { scene.DeleteItem(&item); });
    // The two halves happen at different times: the group is gone on return, while its members can
    // still be found until the next update.
    api.Function("SceneDeleteGroup", ".uu", "Deletes a group now, and its items at the next update.",
                 &nScene::DeleteGroupAndMembers);
    // Bypasses the queue, so handles to this light must not be relied on after the call.
    api.Function("SceneDeleteLight", ".us", "Deletes the light of that name now.",
                 [](nScene& scene, const char* name) { scene.DestroyItem(scene.Light(name)); });
    api.Function("SceneDeleteAllLights", ".u", "Deletes every light now.", &nScene::DestroyLights);
    api.Function("SceneDeleteContent", ".u", "Empties the scene now. Its own script stays.",
                 [](nScene& scene) { scene.Delete(true); });
    // The value true holds deletions back and false releases them. Items queued in the meantime
    // wait for the first update after it is set to false again.
    api.Function("SceneEnableItemDeletionQueue", ".ub", "While true, updates leave deleted items in their queue.",
                 Setter(&nScene::deletion_hold));
    api.Function("SceneFlushDeletionQueue", ".u", "Does nothing.", [](nScene&) {});
    // Scripts still pass a delay, but the lambda leaves it out and only logs. The scene is taken
    // as a pointer and never used.
    api.Function("SceneSetItemDeletionDelay", ".uf", "Does nothing; see `SceneEnableItemDeletionQueue`.", [](nScene*) {
        LOG_INFO << "SceneSetItemDeletionDelay() is deprecated, please use SceneEnableItemDeletionQueue() instead.";
    });
}

// Fog that is off is stored as two distances of 0, as there is no separate switch. Turning it off
// with near 10 and far 200 stores 0 and 0, so turning it on again needs the distances anew. The
// colour is stored in both cases.
void SetFog(nScene& scene, bool on, const nColor& color, float near, float far)
{
    scene.fog_color = color;
    scene.fog_near = on ? near : 0;
    scene.fog_far = on ? far : 0;
}

void BindAtmosphere(ScriptApi& api)
{
    // The getters for plain numbers answer -1 for a null scene, a value that a script can tell
    // from a usual strength or distance. The colour getters have no such fallback.
    api.Function("SceneGetAmbientIntensity", ".u", "The strength of the ambient light.",
                 Getter(&nScene::ambient_intensity), IfNull(-1.0f));
    api.Function("SceneSetAmbientIntensity", ".uf", "Sets the strength of the ambient light.",
                 Setter(&nScene::ambient_intensity));
    api.Function("SceneGetAmbientColor", ".u", "The colour of the ambient light.", Getter(&nScene::ambient_color));
    api.Function("SceneSetAmbientColor", ".ux", "Sets the colour of the ambient light.",
                 Setter(&nScene::ambient_color));
    api.Function("SceneGetFogColor", ".u", "The colour of the fog.", Getter(&nScene::fog_color));
    api.Function("SceneGetFogNear", ".u", "The distance at which fog begins.", Getter(&nScene::fog_near),
                 IfNull(-1.0f));
    api.Function("SceneGetFogFar", ".u", "The distance at which fog hides everything; 0 without fog.",
                 Getter(&nScene::fog_far), IfNull(-1.0f));
    api.Function("SceneSetFog", ".ubxff", "Turns fog on or off, with its colour and its near and far distances.",
                 SetFog);
}

void Render(nScene& scene, std::uint32_t flags)
{
    // Must be a named object: it stays in force until the function returns, and so covers the
    // events sent by all the steps below. An unnamed one would end on this very line.
    const nEventScope running;
    nRenderer& renderer = scene.GetEngine().GetRenderer();
    // Lights, then camera and fog, have to be in place before anything is drawn, because the
    // renderer takes them from this scene. Otherwise it would still use those of the scene
    // rendered before.
    scene.RegisterAsPropertyCallback(renderer);
    scene.RenderSetup(flags);
    // This only fills the renderer's queue; the objects are drawn by RenderQueue on the next line.
    scene.Render(flags);
    renderer.RenderQueue();
    // Comes last so that the 2D layer lies over the objects. It gets no flags, whatever the script
    // passed for the scene.
    scene.RenderUI(SceneRenderFlagNone);
}

void BindRendering(ScriptApi& api)
{
    api.Function("SceneRender", ".ui", "Draws the scene and its 2D layer, with `SceneRenderFlag...` bits.", Render);
    api.Function("SceneRegisterAsPropertyCallback", ".uu", "Has the renderer take its lights from this scene.",
                 &nScene::RegisterAsPropertyCallback);
    api.Function("SceneRenderSetup", ".ui",
                 "Gives the renderer the scene's camera and fog, with `SceneRenderFlag...` bits.",
                 &nScene::RenderSetup);
    // Draws nothing by itself: the script has to call `RendererRenderQueue` afterwards. The
    // viewport flag is fixed here, so use `SceneRender` to choose other flags.
    api.Function("SceneRenderToQueue", ".u", "Queues the scene's objects for drawing, and sends `OnRenderDone`.",
                 [](nScene& scene) { scene.Render(SceneRenderFlagClearViewport); });
    api.Function("SceneRenderUI", ".u", "Draws the scene's 2D layer, and sends `OnRenderUI`.",
                 [](nScene& scene) { scene.RenderUI(SceneRenderFlagNone); });
    api.Function("SceneSetRenderless", ".ub", "While true, rendering the scene only sends its events.",
                 Setter(&nScene::renderless));
}

/// A native that hands its further arguments to a method of the scene's physics world, and gives nothing back.
template <typename... Arguments>
auto PhysicsSetting(bool (Tau::*method)(Arguments...))
{
    // The parameter types are deduced from the method, so AllocateCollisionNode yields a native
    // with a scene and two more arguments. The method's bool is dropped, which means that a script
    // is not told when a value is refused. The method pointer is captured by value, so the native
    // stays usable after this function returns.
    return [method](nScene& scene, Arguments... arguments) { (scene.GetPhysicInterface().*method)(arguments...); };
}

// The list hands out a more general type, and the cast is not checked at run time, so every
// constraint in it must be a TauConstraint. A null result stays null through the cast.
TauConstraint* FindConstraint(nScene& scene, const nString& name)
{
    return static_cast<TauConstraint*>(scene.GetPhysicInterface().GetConstraints().Find(name));
}

void BindPhysics(ScriptApi& api)
{
    api.Function("SceneSetGravity", ".ux", "Sets the acceleration of falling bodies.",
                 [](nScene& scene, const nVector& gravity) { scene.GetPhysicInterface().gravity = gravity; });
    api.Function("SceneSetPhysicFrequency", ".uf", "Sets the physics steps in a second, if above 0.",
                 PhysicsSetting(&Tau::SetFrequency));
    // Unlike the setters, this cannot go through PhysicsSetting, which discards the result.
    api.Function(
        "SceneGetPhysicFrequency", ".u", "The physics steps in a second.",
        [](nScene& scene) { return scene.GetPhysicInterface().GetFrequency(); }, IfNull(-1.0f));
    api.Function("SceneSetPhysicContactSolverIteration", ".ui", "Sets the solver's passes over the contacts.",
                 PhysicsSetting(&Tau::SetContactIteration));
    api.Function("SceneSetPhysicConstraintSolverIteration", ".ui", "Sets the solver's passes over the constraints.",
                 PhysicsSetting(&Tau::SetConstraintIteration));
    api.Function("ScenePhysicAllocateCollisionNode", ".uii",
                 "Sets how many touching pairs, and how many contacts, a step can solve.",
                 PhysicsSetting(&Tau::AllocateCollisionNode));
    api.Function("ScenePhysicEnableDeactivation", ".ub", "Whether bodies at rest fall asleep.",
                 [](nScene& scene, bool on) { scene.GetPhysicInterface().sleeping_enabled = on; });
    api.Function("SceneFindConstraint", ".us", "The constraint of that name.", FindConstraint);
}

// Answers with a table instead of failing: a null scene counts as a miss. The virtual machine
// comes from the binding; scripts pass the other five arguments.
ScriptTable Raytrace(SQVM* vm, nScene* scene, const nVector& start, const nVector& direction, std::uint32_t mask,
                     std::uint32_t shape_kinds)
{
    GColTraceResult result;
    const bool hit = scene && scene->GetCollisionWorld().Raytrace(start, direction, result, mask, shape_kinds);
    ScriptTable table(vm);
    table.Set("hit", hit);
    // The result is only meaningful after a hit, so on a miss the table holds `hit` alone. Scripts
    // must test it first, since Squirrel raises an error when a missing slot is read.
    if (hit) {
        // The ray finds a shape; the scene item is reached through the shape's owner and cast to
        // the type that scripts know.
        table.Set("shape", result.shape).Set("item", static_cast<nMItem*>(result.shape->owner->GetMItem()));
        table.Set("material", result.material).Set("p", result.point).Set("n", result.normal).Set("d", result.distance);
    }
    return table;
}

// The length is a whole number for scripts and becomes a float here, so -1 arrives as -1.0 and
// keeps its meaning of no end.
nMItem* RaytraceTriggers(const nScene& scene, const nVector& origin, const nVector& direction, int length)
{
    return scene.RaytraceTriggerList(origin, direction, static_cast<float>(length));
}

void BindRays(ScriptApi& api)
{
    api.Function(
        "SceneCollisionRaytrace", ".uxxii",
        "Casts a ray (start, direction, mask for the items' self masks, `CollisionTrace...` bits). Gives `hit` "
        "and, if so, `item`, `shape`, `material`, the point `p`, the normal `n` and the distance `d`.",
        Raytrace);
    api.Function("SceneRaytraceTriggerList", ".uxxi",
                 "The oldest trigger that a ray (origin, direction, length or -1 for no end) meets.", RaytraceTriggers);
}

/// In the console's own sizes, so that a game's memory budget means the same on every host.
std::uint32_t GetFootPrint(const nSceneRecord& record)
{
    // Fixed numbers take the place of sizeof, which would differ between hosts. Two samples with
    // capacities of 100 and 60 give 24 + 140 + 100 = 264 bytes; an empty record gives 24.
    constexpr std::uint32_t record_bytes = 24, sample_bytes = 40;
    std::uint32_t bytes = record_bytes;
    // Counts what a sample has reserved, not what it has filled.
    for (const nSceneRecordSample* sample : record.Each<nSceneRecordSample>())
        bytes += sample_bytes + sample->GetCapacity();
    return bytes;
}

// The record remains usable after this call, as the argument is not touched; only a warning is
// logged.
void SceneRecordDelete(nSceneRecord* /*record*/)
{
    LOG_WARNING << "SceneRecordDelete is obsolete, memory is now freed.";
}

/// A native that hands a record to a method of the scene, and gives nothing back.
auto WithRecord(bool (nScene::*method)(nSceneRecord*))
{
    // The record arrives as a reference and is passed on as an address, so the method gets a real
    // record. Its bool is dropped, so scripts do not learn of a failure.
    return [method](nScene& scene, nSceneRecord& record) { (scene.*method)(&record); };
}

void BindRecords(ScriptApi& api)
{
    // A recording runs in order: new record, one snapshot per moment, then finalize. A replay is
    // opened by `SceneRecordStartReplay`, shown by repeated `SceneRecordReplay` calls and closed
    // by `SceneRecordEndReplay`.
    api.Function("SceneRecordNew", ".", "An empty record that the script owns.",
                 [] { return std::make_unique<nSceneRecord>(); });
    api.Function("SceneRecordDelete", ".u", "Does nothing: a record goes with its last reference.", SceneRecordDelete);
    api.Function("SceneRecordSnapshot", ".uu", "Adds a sample of the active items and the 2D layer to a record.",
                 WithRecord(&nScene::SnapshotToRecord));
    // Adds to the last sample, so a `SceneRecordSnapshot` has to come first. It takes a third
    // argument, which is why WithRecord does not fit.
    api.Function("SceneRecordMaterialSnapshot", ".uuu", "Adds a material's colours to a record's last sample.",
                 [](nScene& scene, nSceneRecord& record, nMaterial& material) {
                     scene.MaterialSnapshotToRecord(&record, &material);
                 });
    api.Function("SceneRecordDropOlderSamples", ".uf", "Drops the samples older than that many seconds; how many.",
                 &nSceneRecord::DropOlderSamples);
    api.Function("SceneRecordFinalize", ".uu", "Hides the items made while recording in the samples before their time.",
                 WithRecord(&nScene::FinalizeRecord));
    api.Function("SceneRecordGetDuration", ".u", "Seconds from the first sample to the last.",
                 &nSceneRecord::GetDuration);
    api.Function("SceneRecordMemoryFootPrint", ".u", "The bytes that a record takes.", GetFootPrint);
    api.Function("SceneRecordStartReplay", ".uu", "Puts the recorded items under a record's control.",
                 WithRecord(&nScene::StartReplay));
    // The time is on the engine's clock, not counted from the start of the record. To show the
    // beginning, a script must pass the time at which the first sample was taken.
    api.Function("SceneRecordReplay", ".uuf", "Shows a record at a time of the engine's clock, in seconds.",
                 &nScene::Replay);
    api.Function("SceneRecordEndReplay", ".uu", "Lets the items go, as they are in the last sample.",
                 WithRecord(&nScene::EndReplay));
}

// Uses the font that `SceneCreateProfiler` loads, so that call has to come first. The position is
// fixed here and cannot be set by scripts.
void DrawProfiler(nScene& scene)
{
    constexpr float left = 0.025f, top = 0.05f;
    scene.DrawProfilerText(left, top, true);
}

// Contacts and bodies are two separate passes over the same physics world, both drawn by the
// scene's own renderer at a scale of 1.
void DrawPhysics(nScene& scene)
{
    nRenderer& renderer = scene.GetEngine().GetRenderer();
    scene.GetPhysicInterface().DBG_Contact(renderer, 1);
    scene.GetPhysicInterface().DBG_Body(renderer, 1);
}

void BindDiagnostics(ScriptApi& api)
{
    // This native and the next write to the log and can be read without a picture; the debug
    // natives below draw through the scene's renderer.
    api.Function("SceneAudit", ".u", "Logs which objects show which geometry.", &nScene::Audit);
    api.Function("ScenePrintItemList", ".u", "Logs what the scene holds.", &nScene::DumpContentToLog);
    api.Function("SceneCreateProfiler", ".uss", "Loads the profiler's font: its file, and the stem of its pages.",
                 &nScene::CreateProfiler);
    api.Function("SceneUpdateProfiler", ".u", "Draws the frame rate and the scene's timings.", DrawProfiler);
    api.Function("SceneDebugCollisionSystem", ".u", "Draws the collision shapes.",
                 [](nScene& scene) { scene.GetCollisionWorld().DBG_Item(scene.GetEngine().GetRenderer()); });
    api.Function("SceneDebugPhysicSystem", ".u", "Draws the contacts and the centres of mass.", DrawPhysics);
    api.Function("SceneDebugPath", ".u", "Draws the AI paths.",
                 [](nScene& scene) { scene.GetAISystem().DBG_Path(scene.GetEngine().GetRenderer()); });
    api.Function("SceneDebug", ".u", "Draws the items' markers, names, bones and bounds.",
                 [](nScene& scene) { scene.DBG_Scene(scene.GetEngine().GetRenderer(), nullptr, SceneDebugFlagAll); });
}

// The flags are published under their C++ names and values, so a script can combine them with a
// bitwise or and pass the result unchanged to `SceneRender` or `SceneFromFileStoreGroup`.
void BindConstants(ScriptApi& api)
{
    api.Constant("SceneRenderFlagNone", SceneRenderFlagNone);
    api.Constant("SceneRenderFlagClearViewport", SceneRenderFlagClearViewport);
    api.Constant("SceneRenderFlagDisableScript", SceneRenderFlagDisableScript);
    api.Constant("SceneRenderFlagDefault", SceneRenderFlagDefault);
    api.Constant("FlagLoadCamera", FlagLoadCamera);
    api.Constant("FlagLoadLight", FlagLoadLight);
    api.Constant("FlagLoadObject", FlagLoadObject);
    api.Constant("FlagLoadTrigger", FlagLoadTrigger);
    api.Constant("FlagLoadGroup", FlagLoadGroup);
    api.Constant("FlagLoadSettings", FlagLoadSettings);
    api.Constant("FlagLoadGlobals", FlagLoadGlobals);
    api.Constant("FlagLoadMotion", FlagLoadMotion);
    api.Constant("FlagLoadCollision", FlagLoadCollision);
    api.Constant("FlagLoadPhysic", FlagLoadPhysic);
    api.Constant("FlagLoadPath", FlagLoadPath);
    api.Constant("FlagLoadAll", FlagLoadAll);
    // A null of the item type, which `SceneFindItemChild` accepts as a parent.
    api.NullConstant("NullItem", SqSafePtrType::Item);
}

} // namespace

void RegisterSceneBinding(ScriptApi& api)
{
    // The area is opened first, so that everything registered below is filed under it.
    api.BeginArea("Scenes");
    BindLifeCycle(api);
    BindItems(api);
    BindDeletion(api);
    BindAtmosphere(api);
    BindRendering(api);
    BindPhysics(api);
    BindRays(api);
    BindRecords(api);
    BindDiagnostics(api);
    BindConstants(api);
}
