/*
 * Loads, draws and closes the one scene that a project record names. The constructor makes either
 * a 3D or a 2D scene, and the other methods branch on which pointer is set, so exactly one must
 * stay set for as long as the instance lives.
 */
#include "engine/device/renderer.h"
#include "foundation/core/deferred_delete.h"
#include "scene/project/project.h"
#include "scene/scene.h"

namespace {

/// The size of the octrees that large geometries are cut into.
constexpr unsigned octree_size = 1024;

} // namespace

nProjectSceneInstance::nProjectSceneInstance(nProjectScene scene_record, nEngine& engine, nScriptMaster& master)
    : record(std::move(scene_record))
{
    if (record.type == nProjectScene::ProjectSceneTypeScene2d)
        scene_2d = std::make_unique<nScene2D>(engine, master);
    else
        scene = std::make_unique<nScene>(engine, master);
}

// Defined here because the scene types must be complete where their unique pointers delete them.
nProjectSceneInstance::~nProjectSceneInstance() = default;

void nProjectSceneInstance::Reset()
{
    active = true;
    if (scene)
        scene->Reset();
    else
        scene_2d->Reset();
}

void nProjectSceneInstance::Load()
{
    // Items that scripts destroy during the load keep their memory until this scope, or one around
    // it, ends.
    const nEventScope running;
    Reset();
    if (scene) {
        scene->SetAsScriptGlobalScene(nullptr);
        scene->FromMetaFile(record.uri.c_str());
        scene->Setup(true, octree_size);
        // Repeated because Setup has only now opened the scripts, which are to receive "OnReset".
        scene->Reset();
    } else {
        scene_2d->FromMetaFile(record.uri.c_str());
        scene_2d->Setup();
        scene_2d->Reset();
    }
}

void nProjectSceneInstance::Close()
{
    if (scene) {
        // Delete sends "OnDelete", whose handlers should find their own scene in "g_scene".
        scene->SetAsScriptGlobalScene(nullptr);
        scene->Delete(false);
        scene->InvalidateWeakRefs();
    } else {
        scene_2d->Delete();
        scene_2d->CloseScriptUnit();
        scene_2d->InvalidateWeakRefs();
    }
    InvalidateWeakRefs();
}

void nProjectSceneInstance::Draw(nRenderer& renderer, bool with_script)
{
    if (scene_2d) {
        scene_2d->Render(!with_script);
        return;
    }

    scene->RegisterAsPropertyCallback(renderer);
    scene->RenderSetup(SceneRenderFlagNone);
    if (with_script)
        scene->SetAsScriptGlobalScene(nullptr);
    scene->Render(with_script ? SceneRenderFlagDefault : SceneRenderFlagDisableScript);
    // Render has pushed the objects onto the item stack; it is emptied after drawing so that the
    // next layer starts without them.
    renderer.RenderQueue();
    renderer.ItemStackReset();
}
