/*
 * Removes items, groups and whole scenes while scripts may still be reacting to it.
 * `nScene::DeleteItem` only queues an item; `DropDeletionQueue`, which `Evaluate` calls unless
 * deletion is on hold, takes it out of its triggers and passes it to `DestroyItem`. That sends
 * "OnDelete", clears the scene's references to the item and hands its memory to `DeleteWhenIdle`.
 * `Delete` empties the scene and goes round again for items spawned by the events it sends.
 */
#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "foundation/core/scope.h"
#include "foundation/system/log.h"
#include "scene/item/item_prefetch.h"
#include "scene/item/managed_camera.h"
#include "scene/item/trigger.h"
#include "scene/scene.h"

#include <algorithm>

namespace {

/// While a scene is emptied, "OnDelete" may spawn items whose "OnDelete" spawns more. Only so many generations hear of
/// their end, or an enemy that always respawns would never let go.
constexpr int max_mourned_generations = 4;

/// A copy, so that what events spawn meanwhile is left out.
std::vector<nMItem*> ItemsOf(const nLinkedListId& list)
{
    return {list.Each<nMItem>().begin(), list.Each<nMItem>().end()};
}

} // namespace

// An item stops counting as owned once `DestroyItem` marks it as dying, even though its `scene`
// still refers to this one. Lookups through `LocateItem` depend on that.
bool nScene::Owns(const nMItem& item) const
{
    return &item.scene == this && item.life == nMItem::Life::Alive;
}

bool nScene::DeleteItem(nMItem* item)
{
    if (!item)
        return false;
    if (&item->scene != this) {
        LOG_WARNING << "Deleting item '" << item->name << "' (uid=" << item->uid << ") using the wrong owner scene '"
                    << name << "' (current owner is scene '" << item->scene.name << "').";
        return false;
    }
    // Leaving the active list takes the item out of the frame's passes at once, but it stays
    // alive, and can be found by name, until the queue is dropped.
    active_items.Remove(*item);
    deletion_queue.Add(*item);
    return true;
}

void nScene::DeleteGroupAndMembers(nGroup* group)
{
    if (!groups.Belong(group))
        return;
    // Members are queued first, because `DestroyGroup` empties the group.
    for (nMItem* item : group->GetItems())
        DeleteItem(item);
    DestroyGroup(*group);
}

void nScene::DestroyGroup(nGroup& group)
{
    groups.Extract(&group);
    group.Clear();
    group.InvalidateWeakRefs();
    DeleteWhenIdle(std::unique_ptr<nGroup>(&group));
}

void nScene::DropDeletionQueue()
{
    const nEventScope running;
    // Items that events queue during the walk are dealt with in the same call.
    deletion_queue.ForEachWhileGrowing(nItemPrefetch::Whole, [this](nMItem& item) {
        deletion_queue.Remove(item);
        LeaveTriggers(item);
        DestroyItem(&item);
    });
}

void nScene::LeaveTriggers(nMItem& item)
{
    std::vector<nTrigger*> around;
    for (const nTriggerItem* entry : item.trigger_entries)
        around.push_back(&entry->trigger);
    // Copied and sorted by age, so the triggers are told in a fixed order and `DropItem` is free
    // to change the item's entries.
    std::sort(around.begin(), around.end(), nMItem::IsOlder);
    for (nTrigger* trigger : around)
        trigger->DropItem(&item);
}

void nScene::DestroyItem(nMItem* item)
{
    // This also stops a second call for an item whose "OnDelete" is still running.
    if (!item || !Owns(*item))
        return;
    const nEventScope running;
    item->life = nMItem::Life::Dying;
    // Out of its owning list before the event, so scripts no longer find it by name; its collision
    // and body stay registered until the event is over.
    GetOwningList(item->GetType()).Extract(item);
    DetachItem(*item);

    item->script_unit.dispatcher->OnDelete(item->script_unit);

    // The event may have linked the item, queued it or looked through it again.
    DetachItem(*item);
    OnDeleteMItem(*item);
    item->Retire();
    DeleteWhenIdle(std::unique_ptr<nMItem>(item));
}

void nScene::DetachItem(nMItem& item)
{
    UnlinkItemChilds(item);
    nItem* base = item.GetBaseItem();
    base->SetLink(nullptr);
    if (current_camera != base)
        return;
    current_camera = nullptr;
    SetCurrentCamera(nullptr);
    // The renderer must not go on pointing at an item that is about to go.
    engine.GetRenderer().view_item = nullptr;
}

void nScene::UnlinkItemChilds(nMItem& item) const
{
    if (&item.scene == this)
        item.GetBaseItem()->UnlinkChildren();
}

void nScene::OnDeleteMItem(nMItem& item)
{
    // These lists refer to items without owning them. A new list of that kind has to be added
    // here, or it would keep a pointer to a deleted item.
    for (nItemList* list : {&items, &active_items, &logic_items, &trigger_listeners, &activation_queue,
                            &deactivation_queue, &deletion_queue})
        list->Remove(item);
    collision_world.RemoveItem(item.collision);
    physics.RemoveItem(item.body, true);
    UnregisterItemFromGroups(item);
}

void nScene::UnregisterItemFromGroups(nMItem& item)
{
    // The loop ends only because `Remove` also takes the entry out of `group_entries`.
    while (!item.group_entries.empty())
        item.group_entries.back()->group.Remove(&item);
}

void nScene::DestroyLights()
{
    const nEventScope running;
    for (nMItem* light : ItemsOf(lights))
        DestroyItem(light);
}

void nScene::Delete(bool keep_script)
{
    if (deleting)
        return;
    const nEventScope running;
    const ntScopedValue guard(deleting, true);
    script_unit.dispatcher->OnDelete(script_unit);

    // Rounds 0 to 3 send events; from round 4 on, script units are closed first. The loop ends
    // with a round that finds no item, so `DeleteAllButItems` has also cleared what the last
    // events left behind.
    int generation = 0;
    do
        DeleteAllButItems();
    while (DestroyPresentItems(generation++ < max_mourned_generations));
    // Numbering restarts only now, since items spawned by the events above still took numbers.
    next_item_uid = 0;
    ui.Delete();

    if (!keep_script) {
        script_unit.CloseScriptUnit();
        script_unit.script.Empty();
        script_unit.class_name.Empty();
    }
    fog_color = {};
    fog_near = fog_far = 0;
    current_camera = nullptr;
}

void nScene::DeleteAllButItems()
{
    replay_record = nullptr;
    replay_locked_items.clear();
    activation_queue.Clear();
    deactivation_queue.Clear();
    deletion_queue.Clear();
    name.Empty();
    file_path.Empty();

    collision_world.Free();
    physics.Free();
    ai_world.Delete();
    for (nGroup* group : GetGroups())
        DestroyGroup(*group);
}

bool nScene::DestroyPresentItems(bool send_events)
{
    bool found = false;
    for (const nLinkedListId* list : {&cameras, &objects, &lights, &triggers}) {
        // Each list is copied when its turn comes. An object spawned by a camera's event is thus
        // met in this round, while one spawned by another object's waits for the next.
        for (nMItem* item : ItemsOf(*list)) {
            if (!send_events)
                item->script_unit.CloseScriptUnit();
            DestroyItem(item);
            found = true;
        }
    }
    return found;
}
