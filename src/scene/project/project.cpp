/*
 * Keeps three lists in step: the records of known scenes, the loaded instances and the layers that
 * show them. Loading makes an instance from a record and then gives it a layer; unloading removes
 * the layers before the instance. Events run scripts that may call back into the project, which
 * decides the order of many steps here.
 */
#include "scene/project/project.h"

#include "foundation/core/deferred_delete.h"
#include "foundation/system/log.h"

nProject::nProject(nEngine& owner, ApiRegistration api_registration)
    : nScriptUnit(script_master), engine(owner), register_api(api_registration), profiler_font(owner)
{
    SetInterfaceObject(this, SqSafePtrType::Project);
}

nProject::~nProject()
{
    Close(true);
}

bool nProject::Setup()
{
    if (busy)
        return false;

    Send("OnSetup");
    return true;
}

void nProject::Close(bool close_master)
{
    if (busy)
        return;

    // Sent while the project's unit is still open, since closing it takes the handler away.
    Send("OnClose");
    CloseScriptUnit();
    script.Empty();
    class_name.Empty();

    // The records go first, so that no "OnDelete" handler can load a scene again.
    scenes.Clear();
    folders.Clear();
    layers.DeleteAll();
    // `Discard` extracts the entry that the loop stands on, so the range has to allow that.
    for (nProjectSceneInstance* instance : instances.Each<nProjectSceneInstance>())
        Discard(*instance);
    end_requested = false;

    // Comes last, because closing the scenes above still sends events on this master.
    if (close_master)
        script_master.Close();
}

nProjectScene* nProject::FindScene(const char* uri) const
{
    auto* found = scenes.FindIf([&](const nProjectScene& scene) { return scene.uri == uri; });
    return found ? &found->value : nullptr;
}

nProjectSceneInstance* nProject::FindSceneInstance(const char* uri) const
{
    for (nProjectSceneInstance* instance : instances.Each<nProjectSceneInstance>())
        if (instance->GetRecord().uri == uri)
            return instance;
    return nullptr;
}

nProjectScene* nProject::NewScene(const char* uri, nProjectScene::ProjectSceneType type)
{
    if (busy)
        return nullptr;
    if (nProjectScene* known = FindScene(uri))
        return known;
    return &scenes.Append({type, uri})->value;
}

nProjectSceneInstance* nProject::Instantiate(nProjectScene* scene, InstantiateFlag flag)
{
    if (busy || !scene)
        return nullptr;
    if (nProjectSceneInstance* loaded = FindSceneInstance(scene->uri.c_str()))
        return loaded;

    // Held weakly because `Load` runs the scene's events, which may unload this instance. The
    // reference is then null, no layer is added and the caller gets null.
    const ntWeakRef<nProjectSceneInstance> instance =
        instances.Add(std::make_unique<nProjectSceneInstance>(*scene, engine, script_master));
    instance->Load();
    if (instance)
        AddLayer(instance, flag);
    return instance;
}

void nProject::Unload(nProjectSceneInstance* instance)
{
    if (busy || !instance)
        return;

    for (nProjectLayer* layer : GetLayers())
        if (layer->instance == instance)
            layers.Delete(layer);

    if (instances.Belong(instance))
        Discard(*instance);
    else
        LOG_WARNING << "Trying to unload an invalid scene instance.";
}

void nProject::Discard(nProjectSceneInstance& instance)
{
    // Out of the list first, so that events sent by `Close` can neither find the instance nor
    // discard it a second time. Extracting leaves it without an owner until `DeleteWhenIdle` takes
    // it, which puts off the deletion in case one of its own events is still running.
    instances.Extract(&instance);
    instance.Close();
    DeleteWhenIdle(std::unique_ptr<nProjectSceneInstance>(&instance));
}

void nProject::Activate(nProjectSceneInstance& instance, bool active)
{
    // The handler may unload this very instance, so the scope lasts until the flag has been
    // written.
    const nEventScope running;
    Send("OnActivateScene", &instance, active);
    instance.active = active;
}

nProjectLayer* nProject::AddLayer(nProjectSceneInstance* instance, InstantiateFlag where)
{
    // With `ProjectInstantiateLayerNone`, `Instantiate` therefore loads a scene that is not drawn
    // until a layer is added for it.
    if (where != ProjectInstantiateLayerFront && where != ProjectInstantiateLayerBack)
        return nullptr;

    nProjectLayer* layer = layers.Add(std::make_unique<nProjectLayer>(), where == ProjectInstantiateLayerFront);
    layer->instance = instance;
    return layer;
}

bool nProject::MoveLayer(nProjectLayer* layer, bool to_front)
{
    if (!layers.Extract(layer)) {
        LOG_ERROR << "Failed to locate layer in project.";
        return false;
    }
    // Nothing owns the layer between the two calls, so no early return may come between them.
    layers.Add(layer, to_front);
    return true;
}

bool nProject::CreateProfiler(const char* font_file, const char* page_stem)
{
    return profiler_font.Load(font_file, page_stem);
}
