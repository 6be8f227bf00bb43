#include "engine/item/light.h"
#include "foundation/system/log.h"
#include "platform/gx/gx.h"
#include "render/gx/gx_renderer.h"
#include "render/gx/gx_resources.h"

#include <algorithm>

namespace {

/// GX has only point lights; one this far away shines in parallel, near enough.
constexpr float parallel_light_distance = 10000;

/// In GX's view space. A kind of light that has no place shines from the eye.
Vec PlaceLight(nLight& light, const nMatrix4& world_to_view)
{
    nVector position;
    if (light.type == nLight::Type::Parallel)
        position = light.GetMatrix().GetRow(2) * -parallel_light_distance * world_to_view;
    else if (light.type == nLight::Type::Point || light.type == nLight::Type::Spot)
        position = light.GetMatrix().GetTranslation() * world_to_view;
    return {position.x, position.y, -position.z};
}

} // namespace

void nWiiGXRenderer::RequestAmbient()
{
    nRendererPropertyComm request{.user_data = property_user_data};
    if (property_callback)
        property_callback(nRendererPropertyId::AmbientColor, request);
    if (request.answered)
        ambient = request.ambient_color;
}

void nWiiGXRenderer::BuildLightSetup()
{
    if (!property_callback) {
        LOG_ERROR << "No property request callback function.";
        return;
    }
    if (!view_item)
        return;

    nRendererPropertyComm request{
        .user_data = property_user_data, .position = view_item->GetMatrix().GetTranslation(), .volume = &frustum};
    property_callback(nRendererPropertyId::LightsInVolume, request);
    if (request.answered) {
        light_count = std::min(request.light_count, nRendererPropertyComm::max_lights);
        std::copy_n(request.lights.begin(), light_count, lights.begin());
    }
}

void nWiiGXRenderer::CommitLightSetup()
{
    for (unsigned i = 0; i < light_count; ++i) {
        GXLightObj gx_light; // Dark, for a light that has been deleted.
        if (nLight* light = lights[i]; light && view_item)
            gx_light = {PlaceLight(*light, view_item->GetInverseMatrix()),
                        ToGXColor(light->diffuse_color * light->diffuse_intensity)};
        GXLoadLightObjImm(&gx_light, static_cast<GXLightID>(GX_LIGHT0 << i));
    }
}
