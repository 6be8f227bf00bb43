/*
 * Tracks which items are inside a box and sends script events as they enter, stay and leave. One
 * entry object stands for each pair of trigger and item; the trigger's list owns it and the item
 * keeps a pointer to it. A pass clears the marks, marks what is found inside and drops the rest.
 */
#include "scene/item/trigger.h"

#include "foundation/nml/fields.h"
#include "scene/scene.h"

nTriggerItem::nTriggerItem(nTrigger& volume, nMItem& inside) : trigger(volume), item(inside)
{
    item.trigger_entries.push_back(this);
}

nTriggerItem::~nTriggerItem()
{
    std::erase(item.trigger_entries, this);
}

nTrigger::nTrigger(nScene& owner) : nMItem(owner, ItemTypeTrigger), nItem(owner.GetEngine())
{
    SetBaseItem(*this);
    managed_item = nullptr;
}

void nTrigger::Retire()
{
    // Deleting the entries also takes them out of their items' lists, and sends no exit events.
    inside_list.DeleteAll();
    nMItem::Retire();
}

bool nTrigger::IsInside(const nVector& point)
{
    // With the box scaled to 4 along x at the origin, a point at x = 1.9 becomes 0.475 and is
    // inside, while 2 becomes 0.5 and is not.
    const nVector local = point * GetInverseMatrix();
    return std::abs(local.x) < half_size && std::abs(local.y) < half_size && std::abs(local.z) < half_size;
}

nTriggerItem* nTrigger::FindEntry(const nMItem& item) const
{
    for (nTriggerItem* entry : item.trigger_entries)
        if (&entry->trigger == this)
            return entry;
    return nullptr;
}

void nTrigger::ReadyItemList()
{
    for (nTriggerItem* entry : inside_list.Each<nTriggerItem>())
        entry->seen = false;
}

void nTrigger::MarkItem(nMItem* item)
{
    const nEventScope running;
    item->script_unit.dispatcher->OnTrigger(item->script_unit, script_unit);
    // The script may have destroyed either one, and an entry must not be made for an item that is
    // gone.
    if (IsDestroyed() || item->IsDestroyed())
        return;
    if (nTriggerItem* entry = FindEntry(*item)) {
        entry->seen = true;
        return;
    }

    inside_list.Add(std::make_unique<nTriggerItem>(*this, *item));
    item->script_unit.dispatcher->OnEnterTrigger(item->script_unit, script_unit);
    if (!IsDestroyed() && !item->IsDestroyed())
        script_unit.dispatcher->OnItemEnter(script_unit, item->script_unit);
}

void nTrigger::PurgeItemList()
{
    for (nTriggerItem* entry : inside_list.Each<nTriggerItem>())
        if (!entry->seen)
            DropItem(&entry->item);
}

void nTrigger::DropItem(nMItem* item)
{
    const nEventScope running;
    // The entry goes before the events are sent, so a handler already finds the item outside and a
    // nested drop sends nothing twice.
    if (!inside_list.Delete(FindEntry(*item)))
        return;
    item->script_unit.dispatcher->OnExitTrigger(item->script_unit, script_unit);
    if (!IsDestroyed() && !item->IsDestroyed())
        script_unit.dispatcher->OnItemExit(script_unit, item->script_unit);
}

bool nTrigger::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "Trigger")
        return false;
    ReadFields(file, tag, {ShellField(), {"Item", static_cast<nItem&>(*this)}});
    return true;
}

std::unique_ptr<nMetaTag> nTrigger::AsMetaTag(nMetaFile& file) const
{
    return WriteWithShell(file, "Trigger", nItem::AsMetaTag(file));
}
