/*
 * Lets scripts treat a light as an item and change its diffuse intensity and colour. Each setter
 * stores the new value first and then calls Update, so Update runs with the value in place.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "bindings/toolkit.h"
#include "scene/item/managed_light.h"

namespace {

void SetDiffuseIntensity(nMLight& light, float intensity)
{
    light.diffuse_intensity = intensity;
    light.Update();
}

void SetDiffuseColor(nMLight& light, nVector color)
{
    light.diffuse_color = nColor(Point(color));
    light.Update();
}

} // namespace

void RegisterLightBinding(ScriptApi& api)
{
    api.BeginArea("Lights");
    // In the mask, as in Squirrel, the leading dot is `this` and u a userdata.
    api.Function("LightGetItem", ".u", "The light as an item.", [](nMLight* light) -> nMItem* { return light; });
    api.Function("LightSetDiffuseIntensity", ".uf", "Sets the factor on its colour.", SetDiffuseIntensity);
    api.Function("LightSetDiffuseColor", ".ux", "Sets its colour: red, green and blue.", SetDiffuseColor);
}
