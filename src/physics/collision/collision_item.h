#pragma once

#include "physics/collision/shape.h"

#include <span>

class BodyOwner;
class GCollide;
class nRenderer;
class TauItem;

/// The collision part of a scene item: its shapes, its masks, and its pose as the collision world last saw it.
/// It leaves its world when it is destroyed.
class GColItem : public nLinkedListEntry, public nWeakTarget {
public:
    static constexpr std::uint32_t default_mask = 1;

    explicit GColItem(BodyOwner* item_owner = nullptr, TauItem* item_body = nullptr);
    ~GColItem() override;
    GColItem(const GColItem&) = delete;
    GColItem& operator=(const GColItem&) = delete;

    BodyOwner* GetMItem() const { return owner; }
    /// Grows in order of creation; it decides which item of a pair is the lower.
    std::uint64_t GetSerial() const { return serial; }

    /// Appends a shape of type `None`, which the item owns.
    GColShape* AddShape();
    /// Destroys the shape; false when it is not this item's.
    bool RemoveShape(GColShape* shape);
    /// For range-for.
    ntEntryRange<GColShape> GetShapes() const { return shapes.Each<GColShape>(); }
    /// Inactive shapes count too.
    float GetTotalMass() const;

    /// Takes a new pose; a null orientation or scale stays as it is. `active` then says whether the item moved, which a
    /// change of scale alone does not. An unmoved item is left alone unless `force` is set or it has no pose yet.
    void SynchronizeState(const nVector& new_position, const nMatrix3* new_orientation, const nVector* new_scale,
                          bool force = false);
    /// Back to the origin, at rest. The next pose is taken as a new start, not as a move from there.
    void Reset();
    /// Turns mesh shapes that have no tree into type `None`, with an error in the log.
    void Setup();
    /// Recomputes the world box of every shape and gives their union. Without shapes `box` is left alone.
    void ComputeWorldMinMax(nMinMax& box);

    const nVector& GetPosition() const { return position; }
    const nMatrix3& GetOrientation() const { return orientation; }
    const nVector& GetScale() const { return scale; }
    /// Round every shape at its previous and its current pose, as of the last collision pass.
    const nMinMax& GetWorldBox() const { return world_box; }

    /// Replaces the masks and shapes by those of a <GColItem>, after a `Reset`; false for any other tag.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    /// Draws every shape in wire, the `highlighted` ones in a brighter colour. The item's scale is not shown.
    void DBG_Shape(nRenderer& renderer, std::span<const GColShape* const> highlighted = {}) const;

    BodyOwner* owner = nullptr;
    TauItem* body = nullptr;
    nLinkedList shapes; ///< Of `GColShape`, owned.

    /// The item moved when it was last synchronised. Two items that did not are never tested against each other.
    bool active = false;
    /// Set by a pass that finds the item touching another; cleared only by one in which the item is `active`.
    /// A resting body touches its floor only in the first pass of a step, at the pose it would have fallen to. So its
    /// pair is in the cache, but the later passes clear this.
    bool collided = false;
    /// A pair is tested one way only: the `self_mask` of the item that starts at the lower x against the other's
    /// `mask`.
    std::uint32_t self_mask = default_mask;
    std::uint32_t mask = default_mask;

private:
    friend class GCollide;
    template <class Pair, class Item>
    friend class ntPairList;

    bool Differs(const nVector& new_position, const nMatrix3* new_orientation) const;
    /// Brings the active shapes to the item's pose; with `jump` they have no motion behind them.
    void PlaceShapes(bool jump);
    void UpdateWorldBox();
    void ReadShapes(nMetaFile& file, const nMetaTag& list);

    nVector position;
    nVector scale{1, 1, 1};
    nMatrix3 orientation;
    nMinMax world_box;
    bool first_sync = true;
    bool box_is_stale = false; ///< Outlasts `active`, which a second synchronisation clears.

    const std::uint64_t serial;
    GCollide* world = nullptr;
    unsigned slot = 0; ///< In the world's sweep-and-prune array, while unfrozen.
    nLinkedList pair_links{nLinkedList::Ownership::NotOwner};
};
