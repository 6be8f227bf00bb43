/*
 * Joins a scene item, with its script, motions and body, to an engine light in one object, and
 * passes that light to the renderer on setup and again on each update.
 */
#include "scene/item/managed_light.h"

#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "foundation/nml/fields.h"
#include "scene/scene.h"

nMLight::nMLight(nScene& owner) : nMItem(owner, ItemTypeLight), nLight(owner.GetEngine())
{
    SetBaseItem(*this);
}

bool nMLight::isActive() const
{
    // Either intensity is enough: diffuse 0 with specular 0.01 still counts as active while the
    // flag is set, but exactly 0.001 for both does not.
    constexpr float invisible_intensity = 0.001f;
    return (diffuse_intensity > invisible_intensity || specular_intensity > invisible_intensity) && nMItem::isActive();
}

bool nMLight::GetChannelProperty(nChannelType channel, nAnimableProperty& property)
{
    switch (channel) {
    case ChannelRDif: property = &diffuse_color.r; return true;
    case ChannelGDif: property = &diffuse_color.g; return true;
    case ChannelBDif: property = &diffuse_color.b; return true;
    case ChannelRange: property = &range; return true;
    default: return nMItem::GetChannelProperty(channel, property);
    }
}

void nMLight::Setup()
{
    engine.GetRenderer().SetupLight(this);
    nMItem::Setup();
}

void nMLight::Update()
{
    engine.GetRenderer().UpdateLight(this);
}

bool nMLight::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "MLight")
        return false;
    ReadFields(file, tag, {ShellField(), {"Light", static_cast<nLight&>(*this)}});
    return true;
}

std::unique_ptr<nMetaTag> nMLight::AsMetaTag(nMetaFile& file) const
{
    // The qualified name picks the light's own writer; an unqualified call would come back to this
    // method without end.
    return WriteWithShell(file, "MLight", nLight::AsMetaTag(file));
}
