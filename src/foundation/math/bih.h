#pragma once

#include "foundation/math/box.h"

#include <cstdint>
#include <span>
#include <vector>

/// A node of an `nBIH`: a leaf, or a split along an axis into two children that may overlap or leave a gap.
struct nBIHNode {
    static constexpr uint32_t leaf_kind = 3;

    uint32_t kind = leaf_kind; ///< The axis of the split, or `leaf_kind`.
    uint32_t first = 0;        ///< The left child, which the right one follows; for a leaf, its first item entry.
    union {
        uint32_t count = 0; ///< A leaf's items.
        float clip[2];      ///< Where the left child ends and where the right child begins.
    };

    bool IsLeaf() const { return kind == leaf_kind; }
};

/// One ray query. A hierarchy's own trace derives from this and adds what it records about a hit.
struct nBIHTrace {
    bool closest = true; ///< Set by the caller: find the nearest hit, rather than stop at the first.
    bool hit = false;
    float best = -1; ///< The distance of the hit, in lengths of `direction`.
    nVector origin;
    nVector direction;
    unsigned steps = 0; ///< Inner nodes visited.
};

/// A bounding interval hierarchy: a tree over items known only by their boxes, for tracing rays and for finding what
/// lies near a box. A subclass says how a ray meets its items. Queries allocate nothing.
class nBIH {
public:
    /// A node with at most this many items becomes a leaf. Takes effect at the next `Build`.
    unsigned leaf_size = 8;

    virtual ~nBIH() = default;

    /// Replaces the tree by one in which item i has the box `boxes[i]`; false when there are none.
    virtual bool Build(std::span<const nMinMax> boxes);

    /// Hands each leaf that origin + t direction passes to `TraceLeaf`, nearest first, until the trace has its answer.
    /// A `max_distance` of 0 or less sets no limit on t.
    virtual void Raytrace(nBIHTrace& trace, const nVector& origin, const nVector& direction, float max_distance = -1);

    /// Releases the tree. A subclass releases its own data and calls this; `Build` does not call the override.
    virtual void Free();

    /// Writes the items of every leaf that `box` reaches, and returns how many. They are candidates, whose own boxes
    /// may miss. A leaf that does not fit into what is left of `out` is dropped whole.
    unsigned Intersect(const nMinMax& box, std::span<unsigned> out) const;

    /// The box round all items, with a small margin.
    const nMinMax& GetBounds() const { return bounds; }
    unsigned GetNodeCount() const { return static_cast<unsigned>(nodes.size()); }
    unsigned GetLeafCount() const { return (GetNodeCount() + 1) / 2; }
    unsigned GetDepth() const { return depth; }

protected:
    /// Tests the leaf's items against the trace's ray between `t_near` and `t_far`. On a first or a nearer hit it must
    /// set `trace.hit` and `trace.best`, by which the walk is cut short.
    virtual void TraceLeaf(const nBIHNode& leaf, float t_near, float t_far, nBIHTrace& trace) = 0;

    /// The leaf's items, as indices into the boxes given to `Build`.
    std::span<const unsigned> GetItems(const nBIHNode& leaf) const { return {items.data() + leaf.first, leaf.count}; }
    /// All items, leaf after leaf; a leaf's begin at its `first`. Data kept in this order is quicker to trace.
    std::span<const unsigned> GetItems() const { return items; }

private:
    class Builder;

    unsigned IntersectNode(const nBIHNode& node, const nMinMax& box, std::span<unsigned> out) const;

    nMinMax bounds;
    std::vector<nBIHNode> nodes; ///< The root comes first.
    std::vector<unsigned> items; ///< Ordered so that each leaf's are adjacent.
    unsigned depth = 0;
};
