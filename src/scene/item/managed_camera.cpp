/*
 * Joins a scene item and an engine camera in one object, and sends channel requests and file data
 * to the half concerned.
 */
#include "scene/item/managed_camera.h"

#include "foundation/nml/fields.h"
#include "scene/scene.h"

nMCamera::nMCamera(nScene& owner) : nMItem(owner, ItemTypeCamera), nCamera(owner.GetEngine())
{
    // The camera is its own base item. This waits for the constructor's body, when both base
    // classes exist.
    SetBaseItem(*this);
}

bool nMCamera::GetChannelProperty(nChannelType channel, nAnimableProperty& property)
{
    if (channel != ChannelZoomFactor)
        return nMItem::GetChannelProperty(channel, property);
    property = &zoom;
    return true;
}

void nMCamera::Evaluate()
{
    // The matrix comes first, so the frustum belongs to this frame's placement.
    ComputeMatrix();
    ComputeFrustrum(frustum);
}

bool nMCamera::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "MCamera")
        return false;
    ReadFields(file, tag, {ShellField(), {"Camera", static_cast<nCamera&>(*this)}});
    return true;
}

std::unique_ptr<nMetaTag> nMCamera::AsMetaTag(nMetaFile& file) const
{
    return WriteWithShell(file, "MCamera", nCamera::AsMetaTag(file));
}
