/*
 * Names, for each pass over the items, the memory to request ahead of the visit. `nItemList` calls
 * one of these some items early with the item and its base. They pass on references to fields and
 * avoid loading the fields' values, as that would cause the very wait they are meant to hide. When
 * a pass starts reading other fields, its function here should follow; a mismatch costs time but
 * changes no result.
 */
#pragma once

#include "foundation/core/prefetch.h"
#include "scene/item/managed_item.h"

/// What each pass over a scene's items reads of one that is at rest; for `nItemList::ForEach`. An item spans some forty
/// cache lines, and fetching them all would cost a light pass more than it saves. These only ever affect speed.
struct nItemPrefetch {
    static void Whole(const nMItem& item, const nItem& base) { Prefetch(item, base); }
    static void Hooks(const nMItem& item, const nItem&) { PrefetchVirtuals(item); }
    // Naming the base class limits the request to that part of the item.
    static void Commands(const nMItem& item, const nItem&) { Prefetch<nACEUnit>(item); }
    static void Proxy(const nMItem& item, const nItem&) { Prefetch(item.proxy.enabled); }
    static void InitialMatrix(const nMItem& item, const nItem&) { Prefetch(item.initial_matrix); }
    static void Script(const nMItem& item, const nItem&) { Prefetch(item.life, item.list_places, item.script_unit); }
    // Requests the pointer `base_item` and, separately, what it points to. Following the pointer
    // would read the item, which is why the base is handed in as an argument.
    static void Placement(const nMItem& item, const nItem& base) { Prefetch(item.base_item, base); }

    static void UpdateEvent(const nMItem& item, const nItem&)
    {
        Prefetch(item.script_unit.dispatcher, item.script_unit.methods.on_update);
    }

    static void ResetEvent(const nMItem& item, const nItem&)
    {
        Prefetch(item.script_unit.dispatcher, item.script_unit.GetInstance());
    }

    // The common part of `Reset`, `Evaluation` and `Velocity`, so a change here reaches all three.
    static void Pose(const nMItem& item, const nItem& base)
    {
        Prefetch(item.base_item);
        base.PrefetchPose();
    }

    static void Setup(const nMItem& item, const nItem&)
    {
        PrefetchVirtuals(item);
        Prefetch(item.base_item, item.collision.shapes, item.body.mode);
        // Just the list links of the body, not the whole of it.
        Prefetch<nLinkedListEntry>(item.body);
    }

    static void Reset(const nMItem& item, const nItem& base)
    {
        Pose(item, base);
        Prefetch(base.GetRotation(), base.GetOrientationQuaternion());
        // Matches what `nMItem::Reset` touches: both logic poses, the phase, the collision item
        // and the body's mode.
        Prefetch(item.older_logic_pose, item.newer_logic_pose, item.logic_phase, item.collision, item.body.mode);
    }

    static void Evaluation(const nMItem& item, const nItem& base)
    {
        Pose(item, base);
        Prefetch(item.slots, item.item_flags, item.body.mode, item.body.position, item.body.orientation_matrix);
        Prefetch(item.collision.active, item.collision.GetOrientation(), item.collision.GetWorldBox());
    }

    static void Velocity(const nMItem& item, const nItem& base)
    {
        Pose(item, base);
        Prefetch(item.body.mode, item.body.linear_velocity);
    }

private:
    // Covers the first pointer of the object, where common ABIs keep the one to the virtual table
    // that a virtual call needs first.
    static void PrefetchVirtuals(const nMItem& item) { PrefetchBytes(&item, sizeof(void*)); }
};
