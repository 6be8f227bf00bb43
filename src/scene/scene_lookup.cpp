/*
 * Finds a scene's items by name, by uid, by their links or by a ray. Lookups by name go through
 * the owning lists, one for each item type, while `nScene::LocateItem` turns a plain `nItem` into
 * the managed item behind it. `GetLinkedItems` builds on that, and `Find` uses it when given a
 * parent. A failed search yields null, an empty list, false or `ItemTypeNone`, and only `Find`
 * logs a warning.
 */
#include "foundation/math/box.h"
#include "foundation/system/log.h"
#include "scene/item/managed_camera.h"
#include "scene/item/managed_light.h"
#include "scene/item/managed_object.h"
#include "scene/item/trigger.h"
#include "scene/scene.h"

#include <algorithm>

nMCamera* nScene::Camera(const char* item_name) const
{
    // The cast needs no check, as items are kept in a list by type; a name that is not found stays
    // null through it.
    return static_cast<nMCamera*>(cameras.Find(item_name));
}

nMObject* nScene::Object(const char* item_name) const
{
    return static_cast<nMObject*>(objects.Find(item_name));
}

nMLight* nScene::Light(const char* item_name) const
{
    return static_cast<nMLight*>(lights.Find(item_name));
}

nTrigger* nScene::Trigger(const char* item_name) const
{
    return static_cast<nTrigger*>(triggers.Find(item_name));
}

nGroup* nScene::Group(const char* group_name) const
{
    return static_cast<nGroup*>(groups.Find(group_name));
}

nMItem* nScene::Find(const char* item_name, const nMItem* parent) const
{
    const nString wanted = item_name;
    if (parent) {
        // Only direct children are tried, oldest first, so the oldest wins if several share the
        // name. There is no fallback to the rest of the scene.
        for (nMItem* child : GetLinkedItems(*parent))
            if (child->name == wanted)
                return child;
    } else {
        // The order decides between items of different types: a camera named "door" is found
        // before an object named "door".
        for (const nLinkedListId* list : {&cameras, &lights, &objects, &triggers})
            if (nLinkedListEntryId* entry = list->Find(wanted))
                return static_cast<nMItem*>(entry);
    }

    LOG_WARNING << "No item named '" << wanted << "' in scene '" << name << "'."
                << (parent ? nString::Format(" (Being linked to '%s')", parent->name.View().data()) : nString());
    return nullptr;
}

nMItem* nScene::FindFromUid(int uid) const
{
    for (nMItem* item : items)
        if (item->uid == uid)
            return item;
    return nullptr;
}

std::vector<nMItem*> nScene::GetLinkedItems(const nMItem& parent, bool all_depths) const
{
    std::vector<nMItem*> linked;
    const auto collect = [&](nItem& item) {
        // Children that are plain items, dying or owned by another scene are passed over.
        if (nMItem* managed = nullptr; LocateItem(&item, &managed))
            linked.push_back(managed);
    };
    if (all_depths)
        parent.GetBaseItem()->ForEachDescendant(collect);
    else
        for (nItem* child : parent.GetBaseItem()->GetChildren())
            collect(*child);
    // Age gives callers an order that does not depend on how the links were made.
    std::sort(linked.begin(), linked.end(), nMItem::IsOlder);
    return linked;
}

nMItem::ItemType nScene::LocateItem(nItem* item, nMItem** out) const
{
    // A null item fails the cast as well and counts as not found. `out` is written only on
    // success.
    auto* managed = dynamic_cast<nMItem*>(item);
    if (!managed || !Owns(*managed))
        return nMItem::ItemTypeNone;
    if (out)
        *out = managed;
    return managed->GetType();
}

bool nScene::IsBoneHint(const nMItem* item, nItem** out) const
{
    const nItem* wanted = item->GetBaseItem();
    for (const nMObject* object : GetObjects()) {
        const nHierarchy& bones = object->GetBones();
        bool is_bone = false;
        nItem* child = nullptr;
        // The loop does not stop at the item itself, because the bone linked to it may come before
        // or after it. If several are linked to it, the last one is reported; at the end of a
        // chain `out` becomes null.
        for (unsigned i = 0; i < bones.GetCount(); ++i) {
            nItem* bone = bones.GetItem(i);
            is_bone |= bone == wanted;
            if (bone && bone->GetLink() == wanted)
                child = bone;
        }
        if (!is_bone)
            continue;
        if (out)
            *out = child;
        return true;
    }
    return false;
}

nTrigger* nScene::RaytraceTriggerList(const nVector& origin, const nVector& direction, float length, nVector* hit) const
{
    constexpr nVector corner{nTrigger::half_size, nTrigger::half_size, nTrigger::half_size};
    constexpr nMinMax box{corner * -1.0f, corner};

    for (nTrigger* trigger : GetTriggers()) {
        // In a trigger's own space each trigger is the same box around the origin, so the ray is
        // moved there instead of the box being turned and scaled.
        const nVector start = origin * trigger->GetInverseMatrix();
        const nVector along = trigger->GetInverseMatrix().ApplyRotation(direction);
        nVector point;
        // `endless_ray` is a marker, not a distance: it selects the test without an end point.
        if (length == endless_ray ? !box.ClassifyLine(start, along, point)
                                  : !box.ClassifySegment(start, start + along * length, point))
            continue;
        // The point was found in the trigger's space and goes back to the world's. The first
        // trigger hit in list order is the answer, whatever its distance.
        if (hit)
            *hit = point * trigger->GetMatrix();
        return trigger;
    }
    return nullptr;
}
