// The background loaders. The console has no thread to spare, so each loads at once and gives a null load handle.

#include "bindings/areas.h"
#include "bindings/handles.h"
#include "engine/engine.h"
#include "foundation/system/log.h"
#include "scene/scene.h"

/// Stands for a load in progress. None is ever made.
class LoadThread : public nWeakTarget {};

namespace {

LoadThread* LoadBitmap(const nScene2D& scene, const char* path)
{
    scene.GetEngine().LoadPicture(path);
    return nullptr;
}

LoadThread* LoadScene(nScene& scene, const char* path)
{
    constexpr unsigned octree_size = 1024;
    const nEventScope loading;
    scene.FromMetaFile(path);
    scene.OptimizeForRealtime(octree_size);
    return nullptr;
}

LoadThread* LoadGeometry(nEngine& engine, const char* path)
{
    engine.LoadGeometry(path);
    return nullptr;
}

bool LoadThreadIsDone()
{
    LOG_WARNING << "threaded binding is only available on the Windows platform.";
    return true;
}

} // namespace

void RegisterThreadedOpBinding(ScriptApi& api)
{
    api.BeginArea("Background loading");
    api.Function("WindowSystemLoadBitmapThreaded", ".us", "Loads a picture at once; the handle is null.", LoadBitmap);
    api.Function("SceneFromNMLThreaded", ".us", "Adds a scene file's content at once; the handle is null.", LoadScene);
    api.Function("EngineLoadGeometryThreaded", ".us", "Loads a geometry at once; the handle is null.", LoadGeometry);
    api.Function("LoadThreadIsDone", ".u", "Whether a load has ended: always.", LoadThreadIsDone);
}
