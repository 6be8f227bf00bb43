#pragma once

#include "foundation/core/linked_list.h"
#include "foundation/math/matrix4.h"
#include "script/binder/script_type.h"

#include <vector>

class nGroup;
class nMItem;
class TauConstraint;

/// One mention of an item in a group. The item knows its entries, and deletes them when it goes.
class nGroupMember final : public nLinkedListEntry {
public:
    nGroupMember(nGroup& holder, nMItem& member);
    ~nGroupMember() override;

    nGroup& group;
    nMItem& item;
};

/// A named set of items and constraints, to be handled as one; see `nScene::AddGroup`. It owns none of them, and those
/// that are destroyed drop out. An item may be listed twice, and operations then reach it twice.
class nGroup final : public nLinkedListEntryId, public nWeakTarget {
public:
    /// Gives back what was added; null for null, and for a duplicate that is refused.
    nMItem* Add(nMItem* item, bool refuse_duplicate = false);
    TauConstraint* Add(TauConstraint* constraint, bool refuse_duplicate = false);
    /// Adds all items and constraints of `other`, duplicates included.
    void AppendGroup(const nGroup& other);
    /// Drops the item's first entry; false when it has none.
    bool Remove(nMItem* item);
    /// Drops all items and constraints.
    void Clear();

    bool IsMember(const nMItem* item) const { return FindEntry(item) != nullptr; }
    /// The first of that name, or null.
    nMItem* FindItem(const char* item_name) const;
    TauConstraint* FindConstraint(const char* id) const;
    /// In order of addition.
    std::vector<nMItem*> GetItems() const;
    std::vector<TauConstraint*> GetConstraints() const;

    nMItem* GetRootItem() const;
    /// Unlinks the members that hang directly below the old root, then links all without a parent to the new one.
    void SetRootItem(nMItem* item);
    /// Applies `offset` on top of the placement of each member that has no parent; the others follow.
    void OffsetMatrix(const nMatrix4& offset);

    void Activate(bool on);
    void SetInvisible(bool invisible);
    void Setup();
    void SetupScript();
    /// Resets every member and then, `with_scripts`, sends each "OnReset".
    void Reset(bool with_scripts);

    /// Each member that owns such a motion plays it in slot 0, from the start.
    void SetMotion(const char* motion_name, float fade_duration, float weight);
    /// Each member that owns such a motion plays it in slot 0, at full weight.
    void SetMotionFromIndex(int index, float fade_duration, float start_time);
    /// Sets the speed of all slots of every member. The members' own clock scales stay.
    void SetMotionClockScale(float speed);

private:
    friend class nMItem;

    /// The items for range-for. The loop survives any change to the group, its destruction included.
    struct MemberRange {
        static nMItem* Get(nLinkedListEntry* entry) { return &static_cast<nGroupMember*>(entry)->item; }

        auto begin() const { return ntListIterator<MemberRange>(list); }
        auto end() const { return ntListIterator<MemberRange>(); }

        const nLinkedList& list;
    };

    MemberRange Members() const { return {members}; }
    nGroupMember* FindEntry(const nMItem* item) const;

    nLinkedList members;
    std::vector<ntWeakRef<TauConstraint>> constraints;
    ntWeakRef<nMItem> root;
};

template <>
struct ScriptHandle<nGroup> : HandleKind<SqSafePtrType::SceneGroup> {
};
