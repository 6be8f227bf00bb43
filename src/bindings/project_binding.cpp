/*
 * Gives scripts control over a project, the scenes loaded in it and the layers that show them. A
 * scene file has a record in the project; instantiating that record gives a loaded scene, and
 * layers then point to such an instance, so several layers can show one scene. An instance holds
 * either a 3D scene or a 2D one, and the helpers that look inside it choose between the two.
 * RegisterProjectBinding opens the area, runs the three binders and publishes the scene types and
 * layer positions that the natives return or accept.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "bindings/toolkit.h"
#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "foundation/system/log.h"
#include "scene/project/project.h"
#include "scene/scene.h"

namespace {

using Instance = nProjectSceneInstance;

Instance* ProjectInstantiateScene(nProject& project, const char* path, nProject::InstantiateFlag layer)
{
    // The path only serves to find the record. Instantiate works from that record, and `layer`
    // tells it whether and where to add a layer.
    nProjectScene* record = project.FindScene(path);
    if (!record)
        LOG_ERROR << "Scene '" << path << "' does not exist in project.";
    return project.Instantiate(record, layer);
}

void SetGlobalScene(const Instance& instance)
{
    // For a 2D instance there is no 3D scene to publish, so the call changes nothing and an
    // earlier `g_scene` stays in place.
    if (nScene* scene = instance.GetScene())
        scene->SetAsScriptGlobalScene();
}

OneOf<nScene*, nScene2D*> GetSceneObject(const Instance& instance)
{
    // The 2D scene is asked for first; anything else is returned as a 3D scene. OneOf keeps the
    // two pointer types apart, so the script receives an object of the matching kind.
    if (nScene2D* scene_2d = instance.GetScene2D())
        return scene_2d;
    return instance.GetScene();
}

// A 3D scene keeps its script instance in its script unit, a 2D scene has its own accessor. An
// instance without a 3D scene must therefore hold a 2D one, as that pointer is used directly.
SquirrelObject GetSceneScriptInstance(const Instance& instance)
{
    const nScene* scene = instance.GetScene();
    return scene ? scene->script_unit.GetInstance() : instance.GetScene2D()->GetInstance();
}

std::vector<nProjectLayer*> GetLayersShowing(const nProject& project, const Instance& instance)
{
    std::vector<nProjectLayer*> layers = ToArray(project.GetLayers());
    // Works on a copy of the layer list, so the project's own list is untouched. erase_if keeps
    // the order of what remains: with layers showing A, B, A, asking for A gives the first and
    // third. Instances are compared by address, so two loads of one file count as different
    // scenes.
    std::erase_if(layers, [&](const nProjectLayer* layer) { return layer->instance != &instance; });
    return layers;
}

// Layers without an instance or with a 3D scene are passed over. A scene shown by two layers is
// written twice with the same values, which does no harm because the offset is set and not added
// to.
void SetAll2DLayerOffset(const nProject& project, float x, float y)
{
    for (const nProjectLayer* layer : project.GetLayers()) {
        if (nScene2D* scene = layer->instance ? layer->instance->GetScene2D() : nullptr) {
            // Starting from identity discards the earlier offset, so calls do not accumulate.
            scene->offset = nMatrix3::IdentityMatrix();
            // Elements 2 and 5 hold the translation of the 3x3 matrix. With a reference width of
            // 1920, x = 192 gives 0.192 / 1.92 = 0.1 of the width.
            scene->offset.m[2] = x / scene->reference_resolution.x;
            scene->offset.m[5] = y / scene->reference_resolution.y;
        }
    }
}

// Runs a whole frame from inside a script call. Rendering has to stay between BeginDraw and
// EndDraw, and scripts are disabled for it so that drawing does not call back into scene events
// while a script is already running.
void RenderExtraFrame(nProject& project)
{
    nEngine& engine = project.GetEngine();
    engine.BeginDraw();
    project.Render(nProject::RenderFlagDisableScript);
    engine.EndDraw(true);
    engine.GetRenderer().Refresh();
}

void BindProject(ScriptApi& api)
{
    api.Function(
        "ProjectGetScriptInstance", ".u", "The instance of the project's script class. A null project ends the call.",
        [](nProject& project) { return project.GetInstance(); }, IfNull(EndCall()));
    api.Function("ProjectUpdateScriptClock", ".u", "Brings `g_dt_frame`, `g_raw_dt_frame` and `g_clock` up to date.",
                 &nProject::UpdateScriptClock);
    // Only sets a flag, so the calling script carries on after this line.
    api.Function("ProjectEnd", ".u", "Asks for the game to end. A console goes on regardless.",
                 [](nProject& project) { project.end_requested = true; });
    api.Function("ProjectRender", ".u", "Shows a frame now, without scene events. The clock advances.",
                 RenderExtraFrame);
    api.Function(
        "ProjectNewScene", ".u", "An empty scene that the script owns, and must update and render itself.",
        [](nProject& project) { return std::make_unique<nScene>(project.GetEngine(), project.GetScriptMaster()); });
}

void BindScenes(ScriptApi& api)
{
    api.Function(
        "ProjectInstantiateScene", ".usi",
        "Loads one of the project's scene files, in a `ProjectInstantiateLayer...`. Not from a scene's events.",
        ProjectInstantiateScene);
    api.Function("ProjectUnloadScene", ".uu", "Unloads a scene and drops its layers. Not from a scene's events.",
                 &nProject::Unload);
    api.Function("ProjectFindScene", ".us", "The loaded scene of that file.", &nProject::FindSceneInstance);
    // The project is not needed for the answer; the parameter is there because scripts pass it
    // first.
    api.Function("ProjectSceneIsActive", ".uu", "Whether a loaded scene is updated and drawn.",
                 [](nProject&, Instance& instance) { return instance.active; });
    api.Alias("ProjectIsSceneActive", "ProjectSceneIsActive");
    api.Function("ProjectSceneActivate", ".uub", "Sends `OnActivateScene`, then starts or stops a loaded scene.",
                 &nProject::Activate);
    api.Alias("ProjectActivateScene", "ProjectSceneActivate");
    api.Function("ProjectSceneSetGlobal", ".u", "Makes a loaded 3D scene `g_scene`.", SetGlobalScene);
    api.Function("ProjectSceneGetType", ".u", "A loaded scene's `ProjectSceneType...`.",
                 [](Instance& instance) { return instance.GetRecord().type; });
    api.Function("ProjectSceneGetInstance", ".u", "The scene itself; a `WindowSystem` for a 2D one.", GetSceneObject);
    // IfNull(0) answers for a null scene before the helper, which needs a real instance, is
    // reached.
    api.Function("ProjectSceneGetScriptInstance", ".u",
                 "The instance of a loaded scene's script class; 0 for a null scene.", GetSceneScriptInstance,
                 IfNull(0));
}

void BindLayers(ScriptApi& api)
{
    api.Function("ProjectAddLayer", ".uui", "Shows a loaded scene once more, in a new `ProjectInstantiateLayer...`.",
                 &nProject::AddLayer);
    api.Function("ProjectLayerGetScene", ".u", "The loaded scene that a layer shows.",
                 [](nProjectLayer& layer) { return layer.instance.Get(); });
    api.Function("ProjectGetSceneLayerList", ".uu", "The layers that show a loaded scene, in drawing order.",
                 GetLayersShowing);
    // Front and back are meant as seen by the viewer: the layer drawn last covers the others.
    api.Function("ProjectLayerMoveToFront", ".uu", "Has a layer drawn last.",
                 [](nProject& project, nProjectLayer& layer) { project.MoveLayerToFront(&layer); });
    api.Function("ProjectLayerMoveToBack", ".uu", "Has a layer drawn first.",
                 [](nProject& project, nProjectLayer& layer) { project.MoveLayerToBack(&layer); });
    api.Function("ProjectSetAll2DLayerOffset", ".unn",
                 "Shifts the 2D scene of every layer by x and y, divided by its reference size.", SetAll2DLayerOffset);
}

} // namespace

void RegisterProjectBinding(ScriptApi& api)
{
    api.BeginArea("Project");
    BindProject(api);
    BindScenes(api);
    BindLayers(api);

    api.Constant("ProjectSceneTypeScene2d", nProjectScene::ProjectSceneTypeScene2d);
    api.Constant("ProjectSceneTypeScene3d", nProjectScene::ProjectSceneTypeScene3d);
    api.Constant("ProjectInstantiateLayerNone", nProject::ProjectInstantiateLayerNone);
    api.Constant("ProjectInstantiateLayerFront", nProject::ProjectInstantiateLayerFront);
    api.Constant("ProjectInstantiateLayerBack", nProject::ProjectInstantiateLayerBack);
}
