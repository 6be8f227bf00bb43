#pragma once

#include "scene/item/managed_item.h"

class nTrigger;

/// Says that an item is inside a trigger. The item knows its entries, and deletes them when it goes.
class nTriggerItem final : public nLinkedListEntry {
public:
    nTriggerItem(nTrigger& volume, nMItem& inside);
    ~nTriggerItem() override;

    nTrigger& trigger;
    nMItem& item;
    bool seen = true; ///< Found inside during the present pass.
};

/// A box that tells scripts which items enter and leave it; see `nScene::AddTrigger`. In its own space it reaches from
/// -0.5 to 0.5 on each axis. Scripts hold it as a plain item.
///
/// Its `managed_item` is null, so to scripts and to records an item linked below a trigger has no parent.
class nTrigger final : public nMItem, public nItem {
public:
    static constexpr float half_size = 0.5f;

    /// For a point in world space. One on a face is outside.
    bool IsInside(const nVector& point);

    /// Begins a pass: `MarkItem` for each item that is inside, then `PurgeItemList`.
    void ReadyItemList();
    /// Sends "OnTrigger" and then, if the item has just come in, "OnEnterTrigger" and "OnItemEnter".
    void MarkItem(nMItem* item);
    /// Drops the items that the pass has not marked.
    void PurgeItemList();
    /// If the item is inside, forgets it and sends "OnExitTrigger" and "OnItemExit".
    void DropItem(nMItem* item);

    void Update() override {}
    void Evaluate() override { ComputeMatrix(); }

    /// The tag is `<Trigger>`.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag) override;
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

private:
    friend class nScene;

    explicit nTrigger(nScene& owner);

    void Retire() override;
    nTriggerItem* FindEntry(const nMItem& item) const;

    nLinkedList inside_list; ///< The `nTriggerItem`s, in order of entry.
};
