/*
 * Sends the scene to the renderer and answers the renderer's questions about light. RenderSetup
 * sets background, fog and view, Render then draws the objects and RenderUI the interface.
 * RegisterAsPropertyCallback leaves the scene's pointer with the renderer, and requests come back
 * through ScenePropertyCallback to PropertyCallback, which fills in the lights or the ambient
 * colour. With renderless set nothing is drawn, but the scripts' callbacks still run.
 */
#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "engine/item/camera.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "scene/item/managed_light.h"
#include "scene/item/managed_object.h"
#include "scene/scene.h"

namespace {

/// The most lights that a query by nearness gathers and sorts; the tables for them live on the stack.
constexpr size_t max_sorted_lights = 256;

bool IsDrawn(const nMItem& item)
{
    return item.GetType() == nMItem::ItemTypeObject && (!item.tool_specific || nEngine::tool_mode == ToolEdit);
}

bool Reaches(const nLight& light, const nVector& viewer, const nFrustum* volume)
{
    // A range of 0 means no limit, so neither distance nor volume can rule the light out.
    if (light.range == 0)
        return true;
    // With a range of 10 and a clip distance of 50, a light drops out from 60 away.
    if (nVector::Dist(light.GetStoredPosition(), viewer) >= light.range + light.clip_distance)
        return false;

    if (volume && light.type == nLight::Type::Point)
        return volume->ClassifySphere(light.GetStoredPosition(), light.range) != nFrustum::Outside;
    if (volume && light.type == nLight::Type::Spot)
        return volume->ClassifyFrustrum(light.frustum) != nFrustum::Outside;
    return true;
}

void FindLightsInVolume(const nLinkedList& lights, nRendererPropertyComm& comm)
{
    // Hands out the lights in batches over several calls. A full batch leaves its last light in
    // resume_light, and the next call starts behind it; null at the end means that the list is
    // through. The light must stay in the list between the calls. If the last light fills a batch,
    // one more call gives an empty one.
    nLinkedListEntry* entry = comm.resume_light ? comm.resume_light->GetNextEntry() : lights.GetHead();
    comm.light_count = 0;
    for (; entry; entry = entry->GetNextEntry()) {
        auto* light = static_cast<nMLight*>(entry);
        if (light->isActive() && Reaches(*light, comm.position, comm.volume))
            comm.lights[comm.light_count++] = light;
        if (comm.light_count == nRendererPropertyComm::max_lights)
            break;
    }
    comm.resume_light = static_cast<nMLight*>(entry);
}

void FindNearestLights(const nLinkedList& lights, nRendererPropertyComm& comm)
{
    std::array<nLight*, max_sorted_lights> candidates;
    std::array<nQuickSortEntry, max_sorted_lights> order;
    size_t count = 0;
    for (nMLight* light : lights.Each<nMLight>()) {
        if (!light->isActive())
            continue;

        // Priority pulls a light closer: at 1 it counts as being right here.
        order[count].key = (1 - light->GetPriority()) * nVector::Dist2(light->GetStoredPosition(), comm.position);
        // Sorting moves the entries of order and not the candidates, so each entry must carry the
        // way back to its light.
        order[count].index = count;
        candidates[count] = light;
        if (++count == max_sorted_lights) {
            LOG_WARNING << "the light proximity query cannot sort more than 256 lights! CORRECT THE HACK!";
            break;
        }
    }

    const unsigned wanted = std::min(comm.max_light_count, nRendererPropertyComm::max_lights);
    // If the whole list fits, sorting would not change which lights are chosen, so they stay in
    // list order.
    if (wanted < static_cast<unsigned>(lights.GetCount()))
        nSort::RecQuickSort(std::span(order).first(count));

    comm.light_count = std::min(wanted, static_cast<unsigned>(count));
    for (unsigned i = 0; i < comm.light_count; ++i)
        comm.lights[i] = candidates[order[i].index];
}

} // namespace

void nScene::RenderSetup(unsigned flags)
{
    if (renderless)
        return;

    nRenderer& renderer = engine.GetRenderer();
    if (flags & SceneRenderFlagClearViewport)
        renderer.Clear(background_color.r, background_color.g, background_color.b, 1, false);
    renderer.exposure = target_exposure;
    renderer.SetFog(fog_far > 0, &fog_color, fog_near, fog_far);

    if (nCamera* camera = current_camera) {
        renderer.view_item = camera;
        renderer.ApplyView();
        renderer.f_stop = camera->fstop;
        renderer.focal_distance = camera->focal_distance;
    }
}

void nScene::Render(unsigned flags)
{
    const nEventScope running;
    benchmarks.send_to_render.Start();

    // A view that was set elsewhere will do when the scene has no camera, as RenderSetup then
    // leaves the renderer's view alone.
    const bool has_view = current_camera || engine.GetRenderer().view_item;
    if (has_view && !renderless)
        for (nMItem* item : active_items)
            if (IsDrawn(*item))
                static_cast<nMObject*>(item)->Render();
    if ((has_view || renderless) && !(flags & SceneRenderFlagDisableScript))
        script_unit.dispatcher->OnRenderDone(script_unit);

    benchmarks.send_to_render.Stop();
}

float nScene::RenderUI(unsigned flags)
{
    const nEventScope running;
    benchmarks.user_interface.Start();

    const bool with_script = !(flags & SceneRenderFlagDisableScript);
    if (!renderless)
        ui.Render(!with_script);
    if (with_script)
        script_unit.dispatcher->OnRenderUI(script_unit);

    return benchmarks.user_interface.Stop();
}

void nScene::RegisterAsPropertyCallback(nRenderer& renderer)
{
    renderer.property_callback = ScenePropertyCallback;
    renderer.property_user_data = this;
    property_renderer = &renderer;
}

bool nScene::PropertyCallback(nRendererPropertyId id, nRendererPropertyComm& comm)
{
    const nSystemScope area(Area::Scene3D);
    switch (id) {
    // Runs on into the next case, so that a request for lights gets the ambient colour in the same
    // answer.
    case nRendererPropertyId::NearestLights: FindNearestLights(lights, comm); [[fallthrough]];
    case nRendererPropertyId::AmbientColor: comm.ambient_color = ambient_color * ambient_intensity; break;
    case nRendererPropertyId::LightsInVolume: FindLightsInVolume(lights, comm); break;
    default: LOG_PLAIN << "** Scene could not process one of the property request (" << id << ")."; return false;
    }
    comm.answered = true;
    return true;
}

bool ScenePropertyCallback(nRendererPropertyId id, nRendererPropertyComm& comm)
{
    // Relies on user_data being the pointer that RegisterAsPropertyCallback stored; the cast
    // cannot check it.
    return static_cast<nScene*>(comm.user_data)->PropertyCallback(id, comm);
}
