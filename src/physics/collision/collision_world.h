#pragma once

#include "physics/collision/collision_item.h"
#include "physics/collision/contact.h"
#include "physics/collision/overlap_tree.h"
#include "physics/collision/pair_list.h"
#include "physics/collision/shape_search.h"

#include <vector>

struct nPolygon;

/// The collision world of a scene: finds the items that touch, for the solver as nodes and contacts, and for the scene
/// as pairs. It owns none of its items.
class GCollide {
public:
    /// The kinds of shape that a ray can hit.
    enum TraceFlag : std::uint32_t {
        TraceMesh = 0x1,
        TraceSphere = 0x2,
        TraceCuboid = 0x4,
        TraceAll = 0xFFFFFFFF,
    };

    using PairCache = ntPairList<GColPair, GColItem>;

    static constexpr unsigned default_sap_capacity = 4096;

    /// Shown the result of every pass that is not quiet.
    static inline void (*CB_Collision)(std::span<const GColNode>, std::span<const GColContact>) = nullptr;

    GCollide() = default;
    ~GCollide();
    GCollide(const GCollide&) = delete;
    GCollide& operator=(const GCollide&) = delete;

    /// Does nothing when the item is here already, frozen or not, or when the world is full, which is logged once.
    void AddItem(GColItem& item);
    /// Also drops the item's cached pairs.
    void RemoveItem(GColItem& item);
    /// A frozen item is not collided, traced or drawn. False when the item is not in the opposite state, or stays
    /// frozen because the world is full.
    bool FreezeItem(GColItem& item, bool freeze);
    /// Lets go of the unfrozen items and all pairs. Frozen items stay.
    void Free();
    /// Resets every unfrozen item.
    void Reset();

    /// The unfrozen items, the latest first.
    const nLinkedList& GetItems() const { return unfrozen; }
    /// Pairs gather here, pass after pass, until the caller empties it.
    PairCache& GetCollisionMonitor() { return pairs; }

    /// Sets how many unfrozen items there may be, but not below how many there are.
    void SAP_Allocate(unsigned size);
    /// Lets go of the unfrozen items and leaves room for none.
    void SAP_Free();
    /// Orders the items by where their boxes start along x; equal ones keep their order.
    void SAP_Sort();
    unsigned GetSAPCapacity() const { return sap_capacity; }

    /// One collision pass: tests every pair of items with overlapping boxes of which at least one is active, and
    /// returns the number of nodes written. Nodes that do not fit are dropped, which is logged once.
    unsigned PopulateSystemCollision(std::span<GColNode> nodes, std::span<GColContact> contacts, bool quiet = true);

    /// Finds the nearest hit along the endless ray, among the unfrozen items whose `self_mask` shares a bit with `mask`
    /// and the kinds of shape in `flags`.
    bool Raytrace(const nVector& start, const nVector& direction, GColTraceResult& result,
                  std::uint32_t mask = ~std::uint32_t{0}, std::uint32_t flags = TraceAll) const;

    /// False unless the tag is a <GCollide>. It holds nothing but settings.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag, bool read_settings);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    /// Draws the shapes of the unfrozen items.
    void DBG_Item(nRenderer& renderer) const;

    /// These return whether the two touch, even when the buffers had no room for it.
    static bool PopulateItemCollision(GColItem& a, GColItem& b, GColBuffers& buffers);
    static bool PopulateShapeCollision(GColShape& a, GColShape& b, GColBuffers& buffers);
    /// The type of `a` must not be above that of `b`.
    static bool PopulateConvexCollision(GColShape& a, GColShape& b, GColBuffers& buffers);
    static bool PopulatePolymeshCollision(GColShape& convex, GColShape& mesh, GColBuffers& buffers);

    // The narrow phase. Each test returns the number of points it wrote to `info`, or 1 for a hit when it was given no
    // `info` or no room for points. The "swept" ones look at the end pose only, so a fast sphere can tunnel.

    /// Boxes that just touch overlap. At most 8 points.
    static unsigned OBBOverlapOBB(const nOBB& a, const nOBB& b, GColCtcInfo* info);
    /// The points are the corners of the part of the polygon strictly inside the box. One that just touches has none:
    /// the result is 0, although normal and depth are written. Polygons of more than 64 corners are never hit.
    static unsigned OBBOverlapPolygon(const nOBB& box, const nMatrix4& mesh_matrix, const nPolygon& polygon,
                                      const nGeometry& geometry, GColCtcInfo* info);
    /// Spheres that just touch, or have the same centre, are not hit.
    static unsigned SphereSweptSphere(const nVector& centre_a, float radius_a, const nVector& centre_b, float radius_b,
                                      GColCtcInfo* info);
    /// The sphere is the first shape. There is no hit unless it moved relative to the box.
    static unsigned OBBSweptSphere(const nOBB& previous_box, const nOBB& box, const nVector& previous_centre,
                                   const nVector& centre, float radius, GColCtcInfo* info);
    /// Works in the geometry's frame. Only a sphere in front of the polygon, and not moving away from it, is hit.
    static unsigned SweptSpherePolygon(const nVector& previous_centre, const nVector& centre, float radius,
                                       unsigned polygon, nGeometry& geometry, GColCtcInfo* info);

    /// When off, every pair of items is examined, and neither pairs nor `collided` flags are recorded.
    bool use_sap = true;

private:
    struct SortKey {
        float start;
        unsigned slot;
        GColItem* item;
    };

    bool HasRoom();
    void Admit(GColItem& item);
    void ReleaseSlot(GColItem& item);
    static void Release(nLinkedList& items);

    /// False when no item is active.
    bool PrepareItems();
    void CollideSorted(GColBuffers& buffers);
    void CollideExhaustively(GColBuffers& buffers);
    void RecordPair(GColItem& a, GColItem& b, const GColBuffers& buffers, unsigned first_node);

    nLinkedList unfrozen{nLinkedList::Ownership::NotOwner};
    nLinkedList frozen{nLinkedList::Ownership::NotOwner};
    PairCache pairs;

    /// The sweep-and-prune array: the unfrozen items in the order in which their pairs are tested.
    std::vector<GColItem*> sap;
    unsigned sap_capacity = default_sap_capacity;
    std::vector<SortKey> sort_keys;
    OverlapTree tree;
    ShapePairSearch shape_search;

    bool warned_of_items = false;
    bool warned_of_buffers = false;
};
