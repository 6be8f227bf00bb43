#pragma once

#include "foundation/math/box.h"

#include <cstdint>
#include <span>
#include <vector>

class GColItem;

/// Finds the items whose world boxes overlap, without visiting pairs that lie apart or stand still.
///
/// A binary tree of boxes is refitted for each search and only now and then rebuilt. Its shape affects how long a
/// search takes, never what it finds. Once warm it allocates nothing.
class OverlapTree {
public:
    struct Overlap {
        GColItem* a;
        GColItem* b;
    };

    /// To be called when an item joins or leaves the set that is searched.
    void Invalidate() { searches_until_rebuild = 0; }

    /// Each overlapping pair with an active item, in no particular order. The caller may reorder the result, which is
    /// good until the next search.
    std::span<Overlap> FindOverlaps(std::span<GColItem* const> items);

private:
    /// A node's first child follows it directly.
    struct Node {
        nMinMax box;
        GColItem* item = nullptr; ///< Only leaves have one.
        std::uint32_t second_child = 0;
        bool active = false; ///< Some item below is.
    };

    struct Leaf {
        nVector centre;
        GColItem* item;
    };

    void Rebuild(std::span<GColItem* const> items);
    void AddSubtree(std::span<Leaf> group);
    void Refit();
    static bool CanMeet(const Node& a, const Node& b) { return (a.active || b.active) && a.box.Overlaps(b.box); }
    /// Collects the overlaps between two subtrees that can meet.
    void Search(const Node& a, const Node& b);

    std::vector<Node> nodes;
    std::vector<Leaf> leaves;
    std::vector<Overlap> overlaps;
    unsigned searches_until_rebuild = 0;
};
