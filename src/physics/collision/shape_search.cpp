/*
 * Finds the pairs of active shapes of two items whose world boxes overlap, by sorting both sets
 * along x and sweeping them together. The result is put back in list order before it is handed
 * out. A false result means that some box cannot be sorted, and PopulateItemCollision then tries
 * every pair.
 */
#include "physics/collision/shape_search.h"

#include "physics/collision/collision_item.h"

#include <algorithm>
#include <tuple>

bool ShapePairSearch::Find(const GColItem& a, const GColItem& b)
{
    found.clear();
    if (!Gather(a, entries_a) || !Gather(b, entries_b))
        return false;

    const auto starts_before = [](const Entry& p, const Entry& q) { return p.box->min.x < q.box->min.x; };
    std::sort(entries_a.begin(), entries_a.end(), starts_before);
    std::sort(entries_b.begin(), entries_b.end(), starts_before);

    // Each pair is met once, from the shape that starts first along x.
    std::span<const Entry> rest_a = entries_a, rest_b = entries_b;
    while (!rest_a.empty() && !rest_b.empty()) {
        if (rest_a.front().box->min.x <= rest_b.front().box->min.x) {
            Sweep(rest_a.front(), rest_b, true);
            rest_a = rest_a.subspan(1);
        } else {
            Sweep(rest_b.front(), rest_a, false);
            rest_b = rest_b.subspan(1);
        }
    }

    // Gives the order of two nested loops over the shapes. It matters because AppendMergeNode
    // looks only at the last node, and full buffers drop what comes late.
    std::sort(found.begin(), found.end(), [](const Pair& p, const Pair& q) {
        return std::tie(p.index_a, p.index_b) < std::tie(q.index_a, q.index_b);
    });
    return true;
}

bool ShapePairSearch::Gather(const GColItem& item, std::vector<Entry>& entries)
{
    entries.clear();
    unsigned index = 0;
    for (GColShape* shape : item.GetShapes()) {
        const nMinMax& box = shape->world_box;
        // Fails for NaN bounds, which would upset the sort.
        if (!box.Overlaps(box))
            return false;
        if (shape->active)
            entries.push_back({&box, index, shape});
        ++index;
    }
    return true;
}

void ShapePairSearch::Sweep(const Entry& first, std::span<const Entry> others, bool first_is_a)
{
    for (const Entry& other : others) {
        // Sorted by their start, so the rest lie beyond as well: a box from 0 to 4 meets starts at
        // 1 and 3 and stops at 6.
        if (other.box->min.x > first.box->max.x)
            return;
        if (!first.box->Overlaps(*other.box))
            continue;
        const Entry& of_a = first_is_a ? first : other;
        const Entry& of_b = first_is_a ? other : first;
        found.push_back({of_a.index, of_b.index, of_a.shape, of_b.shape});
    }
}
