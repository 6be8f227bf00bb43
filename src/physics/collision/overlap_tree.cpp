/*
 * Finds overlapping pairs with a box tree stored in one array, parents before children. Each
 * search refits the boxes from the leaves up, then compares the two subtrees below each inner
 * node, descending only where boxes overlap and one side holds an active item. Items are taken
 * from the caller's list only at a rebuild, so a change of membership must go through Invalidate
 * or the leaves keep the old pointers.
 */
#include "physics/collision/overlap_tree.h"

#include "physics/collision/collision_item.h"

#include <limits>

namespace {

/// A rebuild costs several searches, and items seldom change neighbours faster than this.
constexpr unsigned searches_per_build = 64;

constexpr float infinity = std::numeric_limits<float>::infinity();
// Inverted, so that growing another box by it changes nothing and it overlaps no finite box.
constexpr nMinMax empty_box{{infinity, infinity, infinity}, {-infinity, -infinity, -infinity}};

bool IsFinite(const nMinMax& box)
{
    // A single infinite or NaN coordinate carries through the sums, so one test covers all six.
    const nVector sum = box.min + box.max;
    return std::isfinite(sum.x + sum.y + sum.z);
}

} // namespace

std::span<OverlapTree::Overlap> OverlapTree::FindOverlaps(std::span<GColItem* const> items)
{
    overlaps.clear();
    // An empty group would never reach the single-leaf case in AddSubtree, and the recursion would
    // not end.
    if (items.empty())
        return {};
    if (searches_until_rebuild == 0)
        Rebuild(items);
    --searches_until_rebuild;
    Refit();

    // Any two leaves lie on opposite sides of exactly one node.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (!nodes[i].item && CanMeet(nodes[i + 1], nodes[nodes[i].second_child]))
            Search(nodes[i + 1], nodes[nodes[i].second_child]);
    return overlaps;
}

void OverlapTree::Rebuild(std::span<GColItem* const> items)
{
    leaves.clear();
    // A NaN centre would break the ordering that nth_element relies on.
    for (GColItem* item : items)
        leaves.push_back({IsFinite(item->GetWorldBox()) ? item->GetWorldBox().GetCentre() : nVector(), item});
    nodes.clear();
    AddSubtree(leaves);
    searches_until_rebuild = searches_per_build;
}

void OverlapTree::AddSubtree(std::span<Leaf> group)
{
    // An index rather than a reference, since the recursion grows the vector and may move its
    // nodes.
    const std::size_t index = nodes.size();
    nodes.emplace_back();
    if (group.size() == 1) {
        nodes[index].item = group.front().item;
        return;
    }

    nMinMax centres = empty_box;
    for (const Leaf& leaf : group)
        centres.Grow(leaf.centre);
    const nVector spread = centres.GetSize();
    const auto axis = spread.x >= std::max(spread.y, spread.z) ? &nVector::x
                      : spread.y > spread.z                    ? &nVector::y
                                                               : &nVector::z;

    // Halving by count leaves neither part empty, even when all centres coincide. Three leaves
    // give root 0, leaf 1 and inner node 2 with leaves 3 and 4.
    const std::span<Leaf> first_half = group.first(group.size() / 2);
    std::nth_element(group.begin(), group.begin() + std::ssize(first_half), group.end(),
                     [axis](const Leaf& a, const Leaf& b) { return a.centre.*axis < b.centre.*axis; });
    AddSubtree(first_half);
    nodes[index].second_child = static_cast<std::uint32_t>(nodes.size());
    AddSubtree(group.subspan(first_half.size()));
}

void OverlapTree::Refit()
{
    // Children have higher indices than their parent, so going backwards finishes them first.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        Node& node = nodes[i];
        if (node.item) {
            // A NaN would spread upwards and hide the item's neighbours.
            node.box = IsFinite(node.item->GetWorldBox()) ? node.item->GetWorldBox() : empty_box;
            node.active = node.item->active;
        } else {
            node.box = nodes[i + 1].box;
            node.box.Grow(nodes[node.second_child].box);
            node.active = nodes[i + 1].active || nodes[node.second_child].active;
        }
    }
}

void OverlapTree::Search(const Node& a, const Node& b)
{
    if (a.item && b.item) {
        overlaps.push_back({a.item, b.item});
        return;
    }

    // A leaf cannot be opened; of two inner nodes, the one with the longer diagonal is.
    const bool open_a = b.item || (!a.item && a.box.GetSize().Len2() > b.box.GetSize().Len2());
    const Node& opened = open_a ? a : b;
    const Node& other = open_a ? b : a;
    const Node* const children[] = {&opened + 1, &nodes[opened.second_child]};
    for (const Node* child : children)
        if (CanMeet(*child, other))
            Search(*child, other);
}
