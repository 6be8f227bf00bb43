/*
 * Keeps sets of items and constraints and passes operations on to the members. Membership is
 * recorded on both sides: the group's list holds the entries, and each entry enters itself in its
 * item's `group_entries` and takes itself out again when deleted. Lookups by item go through the
 * item's side, walks over the group through `Members()`. Constraints have no entries; they are
 * held by weak references, which turn null when the constraint goes.
 */
#include "scene/group.h"

#include "foundation/system/system.h"
#include "physics/dynamics/constraint.h"
#include "scene/item/managed_item.h"

#include <algorithm>

nGroupMember::nGroupMember(nGroup& holder, nMItem& member) : group(holder), item(member)
{
    item.group_entries.push_back(this);
}

nGroupMember::~nGroupMember()
{
    std::erase(item.group_entries, this);
}

nGroupMember* nGroup::FindEntry(const nMItem* item) const
{
    // Searches the item's entries, not the group's, so the cost depends on how many groups list
    // the item. Entries are appended, so the first match is the oldest mention.
    if (item)
        for (nGroupMember* entry : item->group_entries)
            if (&entry->group == this)
                return entry;
    return nullptr;
}

nMItem* nGroup::Add(nMItem* item, bool refuse_duplicate)
{
    if (!item || item->IsDestroyed() || (refuse_duplicate && IsMember(item)))
        return nullptr;
    const nSystemScope area(Area::Scene3D);
    members.Add(std::make_unique<nGroupMember>(*this, *item));
    return item;
}

TauConstraint* nGroup::Add(TauConstraint* constraint, bool refuse_duplicate)
{
    if (!constraint || (refuse_duplicate && std::count(constraints.begin(), constraints.end(), constraint) > 0))
        return nullptr;
    const nSystemScope area(Area::Scene3D);
    constraints.emplace_back(constraint);
    return constraint;
}

// Works on copies of both lists, so appending a group to itself doubles it once and ends.
void nGroup::AppendGroup(const nGroup& other)
{
    for (nMItem* item : other.GetItems())
        Add(item);
    for (TauConstraint* constraint : other.GetConstraints())
        Add(constraint);
}

bool nGroup::Remove(nMItem* item)
{
    return members.Delete(FindEntry(item));
}

void nGroup::Clear()
{
    members.DeleteAll();
    constraints.clear();
    // The root is forgotten without unlinking anything: former members keep their parents, unlike
    // in `SetRootItem`.
    root = nullptr;
}

nMItem* nGroup::FindItem(const char* item_name) const
{
    for (nMItem* item : Members())
        if (item->name == item_name)
            return item;
    return nullptr;
}

TauConstraint* nGroup::FindConstraint(const char* id) const
{
    for (TauConstraint* constraint : constraints)
        if (constraint && constraint->name == id)
            return constraint;
    return nullptr;
}

std::vector<nMItem*> nGroup::GetItems() const
{
    return {Members().begin(), Members().end()};
}

std::vector<TauConstraint*> nGroup::GetConstraints() const
{
    std::vector<TauConstraint*> living(constraints.begin(), constraints.end());
    // Weak references to destroyed constraints were copied as null pointers; they are dropped here
    // so that callers need no check.
    std::erase(living, nullptr);
    return living;
}

nMItem* nGroup::GetRootItem() const
{
    return root;
}

void nGroup::SetRootItem(nMItem* item)
{
    // The old links must go first, or those members would still have a parent below and be passed
    // over. With old root A and new root B, a member under A moves to B, while one under another
    // member C stays there. A null `item` just unlinks.
    for (nMItem* member : Members())
        if (root && member->GetBaseItem()->GetLink() == root->GetBaseItem())
            member->GetBaseItem()->SetLink(nullptr);
    root = item;
    for (nMItem* member : Members())
        if (root && !member->GetBaseItem()->GetLink())
            member->GetBaseItem()->SetLink(root->GetBaseItem());
}

void nGroup::OffsetMatrix(const nMatrix4& offset)
{
    for (nMItem* member : Members())
        if (nItem* item = member->GetBaseItem(); !item->GetLink())
            item->SnapshotTransformation(offset * item->GetMatrix());
}

void nGroup::Activate(bool on)
{
    for (nMItem* item : Members())
        item->Activate(on);
}

void nGroup::SetInvisible(bool invisible)
{
    for (nMItem* item : Members())
        item->GetBaseItem()->flags.Assign(nItem::Invisible, invisible);
}

void nGroup::Setup()
{
    for (nMItem* item : Members())
        item->Setup();
}

void nGroup::SetupScript()
{
    for (nMItem* item : Members())
        item->SetupScript();
}

void nGroup::Reset(bool with_scripts)
{
    for (nMItem* item : Members())
        item->Reset();
    // A second pass, so that a script's reset handler finds all members back in place, not just
    // those listed before its own.
    if (with_scripts)
        for (nMItem* item : Members())
            item->ResetScript();
}

void nGroup::SetMotion(const char* motion_name, float fade_duration, float weight)
{
    const nString wanted = motion_name;
    for (nMItem* item : Members())
        if (nMotion* motion = item->FindMotion(wanted))
            item->slots[0].SetMotion(motion, fade_duration, weight, 0);
}

void nGroup::SetMotionFromIndex(int index, float fade_duration, float start_time)
{
    for (nMItem* item : Members())
        if (nMotion* motion = item->GetMotion(index))
            item->slots[0].SetMotion(motion, fade_duration, 1, start_time);
}

void nGroup::SetMotionClockScale(float speed)
{
    for (nMItem* item : Members())
        for (nMotionSlot& slot : item->slots)
            slot.speed = speed;
}
