#pragma once

#include "foundation/core/weak_ref.h"
#include "foundation/math/vector.h"

#include <array>
#include <cstdint>
#include <span>

class GColItem;
class GColShape;
class ShapePairSearch;

/// A point, in world space, at which two shapes touch.
struct GColContact {
    nVector point;
    float depth = 0; ///< Negative where the shapes overlap.
};

/// Two shapes that touch, with a run of the contact buffer. A mesh gives a node for each direction in which it is
/// touched by a cuboid, and for each polygon touched by a sphere.
///
/// The shapes are plain pointers, good only until foreign code has had the chance to delete an item.
struct GColNode {
    GColShape* a = nullptr; ///< The sphere of a sphere and a cuboid; never a mesh.
    GColShape* b = nullptr;
    nVector normal;  ///< From `a` towards `b`.
    float depth = 0; ///< The penetration, negated: never above 0.
    std::uint32_t first_contact = 0;
    std::uint32_t contact_count = 0;
};

/// What a narrow-phase test reports.
struct GColCtcInfo {
    nVector normal;                  ///< From the test's first shape towards its second.
    float depth = 0;                 ///< The penetration, negated: never above 0.
    std::span<GColContact> contacts; ///< Room for the points, given by the caller; may be empty.
};

/// The nodes and contacts of one collision pass, in the caller's memory. A node that does not fit is dropped whole.
class GColBuffers {
public:
    /// Without a `search`, every pair of shapes of two items is tried in turn.
    GColBuffers(std::span<GColNode> node_room, std::span<GColContact> contact_room, ShapePairSearch* search = nullptr)
        : nodes(node_room), contacts(contact_room), shape_search(search)
    {
    }

    /// Adds a node with the first `count` points of `info`.
    void AppendNode(GColShape& a, GColShape& b, unsigned count, const GColCtcInfo& info);
    /// The same, but the last node takes the points when it is of the same shapes and nearly the same normal. Points
    /// that the node has already are left out.
    void AppendMergeNode(GColShape& a, GColShape& b, unsigned count, const GColCtcInfo& info);

    unsigned GetNodeCount() const { return node_count; }
    std::span<GColNode> GetNodes() const { return nodes.first(node_count); }
    std::span<GColContact> GetContacts() const { return contacts.first(contact_count); }
    std::span<const GColContact> GetContacts(const GColNode& node) const
    {
        return contacts.subspan(node.first_contact, node.contact_count);
    }
    bool HasOverflowed() const { return dropped_a != nullptr; }
    /// Memory of the pass for finding the shapes of two items that can touch.
    ShapePairSearch* GetShapeSearch() const { return shape_search; }

private:
    /// Each of these returns false, having dropped the node, when there is no room.
    bool OpenNode(GColShape& a, GColShape& b, const GColCtcInfo& info);
    bool AddToLastNode(const GColContact& contact);
    bool MergeIntoLastNode(const GColShape& a, const GColShape& b, const GColCtcInfo& info);

    std::span<GColNode> nodes;
    std::span<GColContact> contacts;
    ShapePairSearch* shape_search;
    unsigned node_count = 0;
    unsigned contact_count = 0;
    /// The shapes of the node dropped last, so that the rest of it is not taken for a new one.
    const GColShape* dropped_a = nullptr;
    const GColShape* dropped_b = nullptr;
};

/// Two items that touched since the pair cache was last emptied.
///
/// Contacts between spheres and cuboids have normals from `lower` to `higher` and positive depths; those with a mesh
/// have the opposite of both. Either way, normal times depth is the move of `higher` that parts the two.
struct GColPair {
    static constexpr unsigned max_contacts = 4;

    /// Does nothing when the pair is full, or has a contact at nearly that point with nearly that normal.
    void StoreContact(const nVector& point, const nVector& normal, float depth);

    ntWeakRef<GColItem> lower; ///< The one created first.
    ntWeakRef<GColItem> higher;
    unsigned count = 0;
    std::array<nVector, max_contacts> points;
    std::array<nVector, max_contacts> normals;
    std::array<float, max_contacts> depths{};
};
