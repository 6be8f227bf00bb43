/*
 * Prepares a scene to run and later rewinds it. Setup and Reset go over the items in separate
 * passes, one step per pass, so that a later step can build on the earlier one. Setup can also
 * give large geometries an octree, and outside edit mode SetupScripts opens the scene's own script
 * after those of the items.
 */
#include "engine/engine.h"
#include "engine/geometry/geometry.h"
#include "foundation/system/log.h"
#include "scene/item/item_prefetch.h"
#include "scene/item/managed_object.h"
#include "scene/scene.h"
#include "script/binder/script_globals.h"

#include <algorithm>

namespace {

/// A geometry of this many polygons is still drawn whole.
constexpr std::size_t max_polygons_without_octree = 8192;

/// Appends the geometry and, depth first, its proxies. Each comes once, whatever cycles they form.
void CollectWithProxies(nGeometry* geometry, std::vector<nGeometry*>& found)
{
    // This test also ends the recursion: if A has B as its lod_proxy and B has A as its
    // shadow_proxy, the second arrival at A returns here.
    if (!geometry || std::find(found.begin(), found.end(), geometry) != found.end())
        return;
    found.push_back(geometry);
    for (ntWeakRef<nGeometry>* proxy : {&geometry->shadow_proxy, &geometry->lod_proxy}) {
        // The loop holds pointers to the members, so this clears the link in the geometry itself,
        // for good. The call below then gets null and returns.
        if (*proxy == geometry)
            *proxy = nullptr;
        CollectWithProxies(*proxy, found);
    }
}

} // namespace

void nScene::Setup(bool optimize, unsigned octree_size)
{
    const nEventScope running;
    LOG_HEADING << "Scene setup\n\n";
    const bool editing = nEngine::tool_mode == ToolEdit;
    if (!editing)
        items.ForEachWhileGrowing(nItemPrefetch::Proxy, [](nMItem& item) { item.DoProxy(); });
    if (optimize)
        OptimizeForRealtime(octree_size);
    items.ForEach(nItemPrefetch::Setup, [](nMItem& item) { item.Setup(); });

    if (editing) {
        logic_items.Clear();
        trigger_listeners.Clear();
    } else {
        SetupScripts();
    }
    SortItemListByPriority(lights);
}

void nScene::SetupScripts()
{
    // The two lists are mended in place. Rebuilding them would restart a walk over one whose event has called Setup.
    items.ForEach(nItemPrefetch::Script, [](nMItem& item) { item.SetupScript(); });
    logic_items.SortByCreation();
    trigger_listeners.SortByCreation();

    // A unit that is already open is left as it is, so a repeated Setup does not send OnSetup
    // again. Nor is it sent when opening fails.
    if (!script_unit.IsOpen() && script_unit.OpenScriptUnit())
        script_unit.dispatcher->OnSetup(script_unit);
}

void nScene::OptimizeForRealtime(unsigned octree_size)
{
    for (nGeometry* geometry : engine.GetResourceSet().geometries)
        TestOptimizeGeometry(geometry, octree_size);
}

void nScene::TestOptimizeGeometry(nGeometry* geometry, unsigned octree_size)
{
    std::vector<nGeometry*> candidates;
    CollectWithProxies(geometry, candidates);
    for (nGeometry* candidate : candidates)
        BuildOctreeIfWorthwhile(*candidate, octree_size);
}

void nScene::BuildOctreeIfWorthwhile(nGeometry& geometry, unsigned octree_size)
{
    // The cheap tests come before the walk over the objects. 8192 polygons still return here; 8193
    // go on.
    if (geometry.octree || geometry.HasSkin() || geometry.polygons.size() <= max_polygons_without_octree)
        return;

    const auto users = std::count_if(GetObjects().begin(), GetObjects().end(),
                                     [&](const nMObject* object) { return object->GetGeometry() == &geometry; });
    if (users > 1) {
        LOG_WARNING << "Geometry '" << geometry.name
                    << "' should be optimized but will not be as it is used by more than one item.";
    } else if (users == 1) {
        LOG_PLAIN << "   Generating octree for geometry '" << geometry.name << "'.";
        geometry.CreateOctree(octree_size);
    }
}

void nScene::RecordLocation()
{
    for (nMItem* item : items)
        item->SetInitialTransformation();
}

void nScene::Reset()
{
    const nEventScope running;
    LOG_HEADING << "Scene reset";
    collision_world.Reset();
    physics.Reset();
    // In a single pass, an item's reset event could meet neighbours that had not yet moved back.
    // As it is, the transformations are reset before the first event, and the scene's own OnReset
    // follows those of the items.
    items.ForEach(nItemPrefetch::InitialMatrix, [](nMItem& item) { item.ResetToInitialTransformation(); });
    items.ForEach(nItemPrefetch::Reset, [](nMItem& item) { item.Reset(); });
    items.ForEach(nItemPrefetch::ResetEvent, [](nMItem& item) { item.ResetScript(); });
    script_unit.dispatcher->OnReset(script_unit);

    for (nBenchmark* benchmark :
         {&benchmarks.evaluate, &benchmarks.physic, &benchmarks.send_to_render, &benchmarks.user_interface,
          &benchmarks.script, &benchmarks.logic_callback, &benchmarks.collision_callback})
        benchmark->Reset();
    nEngine::ResetClock();
    nEngine::UpdateClock();
    // Cleared after the events, so an `ended` set by one of them does not outlast the reset.
    ended = false;
}

void nScene::SetAsScriptGlobalScene(SQVM* vm)
{
    // A null `vm` means the script master's machine; without that one either, no global is made.
    vm = vm ? vm : GetScriptMaster().GetVM();
    if (!vm)
        return;
    ScriptGlobals globals(vm);
    globals.Create("g_scene", this);
    globals.Create("g_clock_fq", nEngine::ticks_per_second);
}
