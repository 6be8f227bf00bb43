/*
 * Writes a scene, or just the members of one group, as a tree of tags. AsMetaTag has WriteItems
 * put out the items, while parent links and bones go into lists of their own that refer to items
 * by uid. The flags pick item kinds and sections, and a group leaves the scene-wide settings out.
 */
#include "engine/item/camera.h"
#include "foundation/nml/fields.h"
#include "scene/item/item_kind.h"
#include "scene/item/managed_object.h"
#include "scene/scene.h"

namespace {

/// The item that `item` is part of, triggers included; null unless it is also in `group`, when there is one.
const nMItem* FindWrittenOwner(const nItem* item, const nGroup* group)
{
    // The cast gives null both for a null `item` and for one that is not an nMItem, so callers
    // have one case to test.
    const auto* owner = dynamic_cast<const nMItem*>(item);
    return !group || group->IsMember(owner) ? owner : nullptr;
}

bool IsWritten(const nMItem& item, const nGroup* group, unsigned flags)
{
    return (flags & KindOf(item).load_flag) && (!group || group->IsMember(&item));
}

void WriteGroups(const nScene& scene, nMetaWriter out)
{
    for (const nGroup* group : scene.GetGroups()) {
        nMetaWriter entry = out.List("Group");
        entry.Write("Id", group->name.View().data());
        for (const nMItem* member : group->GetItems())
            entry.Write("Item", member->uid);
    }
}

void WriteGlobals(const nScene& scene, nMetaWriter out)
{
    out.Write("BackgroundColor", scene.background_color);
    out.Write("AmbientColor", scene.ambient_color);
    out.Write("AmbientIntensity", scene.ambient_intensity);
    out.Write("TargetExposure", scene.target_exposure);
    // Left out at 1, so whoever reads the tags has to take a missing scale as 1.
    out.WriteUnless("VisualisationScale", scene.visualisation_scale, 1.0f);
    out.Write("FogNear", scene.fog_near);
    out.Write("FogFar", scene.fog_far);
    out.Write("FogColor", scene.fog_color);
}

} // namespace

std::unique_ptr<nMetaTag> nScene::AsMetaTag(nMetaFile& file) const
{
    return AsMetaTag(file, nullptr, FlagLoadAll);
}

std::unique_ptr<nMetaTag> nScene::AsMetaTag(nMetaFile& file, const nGroup* group, unsigned flags) const
{
    nMetaWriter out(file, "Scene");
    if (!shader_libraries.empty()) {
        nMetaWriter shaders = out.List("Shader");
        for (const nString& library : shader_libraries)
            shaders.Write("Include", library);
    }
    out.Add(script_unit.AsMetaTag(file));
    WriteItems(file, out, group, flags);
    if (flags & FlagLoadPath)
        out.Add(ai_world.AsMetaTag(file));
    if (!group)
        WriteSettings(file, out, flags);
    return out.Finish();
}

void nScene::WriteItems(nMetaFile& file, nMetaWriter& out, const nGroup* group, unsigned flags) const
{
    // Both lists are open at once, so that one walk over the items fills them.
    nMetaWriter item_tags = out.List("Items");
    nMetaWriter links = out.List("Links");
    for (const nLinkedListId* list : {&cameras, &objects, &lights, &triggers}) {
        for (const nMItem* item : list->Each<nMItem>()) {
            if (IsWritten(*item, group, flags))
                item_tags.Add(item->AsMetaTag(file));
            // This is null for an item without a written parent, so Add has to accept null.
            links.Add(LinkInfoAsMetaTag(*item, group, flags));
        }
    }

    nMetaWriter skins = out.List("Skins");
    for (const nMObject* object : GetObjects())
        skins.Add(SkinInfoAsMetaTag(file, *object, group));
}

void nScene::WriteSettings(nMetaFile& file, nMetaWriter& out, unsigned flags) const
{
    if ((flags & FlagLoadGroup) && !groups.IsEmpty())
        WriteGroups(*this, out.List("Groups"));
    if (flags & FlagLoadGlobals)
        WriteGlobals(*this, out.List("Globals"));
    // The camera is noted by name, not by uid as in links and skins. If current_camera leads to no
    // managed item, the tag is absent.
    if (const nMItem* camera = LocateManagedItem(current_camera))
        out.Write("CurrentCamera", camera->name);
    if (flags & FlagLoadCollision)
        out.Add(collision_world.AsMetaTag(file));
    if (flags & FlagLoadPhysic)
        out.Add(physics.AsMetaTag(file));
}

std::unique_ptr<nMetaTag> nScene::LinkInfoAsMetaTag(const nMItem& item, const nGroup* group, unsigned flags) const
{
    // Both ends must be written, or the link would name a uid that has no item tag. Say item 7 is
    // linked to item 3: the tag pairs 7 with 3, but if the flags leave out the kind of 3, item 7
    // is written without a link.
    const nMItem* parent = FindWrittenOwner(item.GetBaseItem()->GetLink(), group);
    if (!parent || !IsWritten(item, group, flags) || !IsWritten(*parent, group, flags))
        return nullptr;
    auto link = MakeTag("Link");
    link->AddChild(MakeTag("Item", item.uid));
    link->AddChild(MakeTag("Link", parent->uid));
    return link;
}

std::unique_ptr<nMetaTag> nScene::SkinInfoAsMetaTag(nMetaFile& file, const nMObject& object, const nGroup* group) const
{
    const nHierarchy& bones = object.GetBones();
    if (bones.GetCount() == 0 || (group && !group->IsMember(&object)))
        return nullptr;

    nMetaWriter out(file, "Skin");
    out.Write("UId", object.uid);
    for (unsigned i = 0; i < bones.GetCount(); ++i) {
        const nMItem* bone = FindWrittenOwner(bones.GetItem(i), group);
        if (!bone)
            continue;
        nMetaWriter entry = out.List("Bone");
        // The index is the bone's place in the hierarchy and is not renumbered: if bone 1 of 0 to
        // 2 is outside the group, the entries are 0 and 2. It thus still matches GetBindMatrices.
        entry.Write("Index", i);
        entry.Write("UId", bone->uid);
        entry.Write("BindMatrix", object.GetBindMatrices()[i]);
    }
    return out.Finish();
}
