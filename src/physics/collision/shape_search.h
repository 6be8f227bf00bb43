#pragma once

#include "foundation/math/box.h"

#include <span>
#include <vector>

class GColItem;
class GColShape;

/// Finds the pairs of shapes, one of each of two items, whose boxes overlap, by a sweep along x rather than by trying
/// every pair. It keeps its memory from search to search.
class ShapePairSearch {
public:
    struct Pair {
        unsigned index_a; ///< In the shape list of the first item.
        unsigned index_b;
        GColShape* a;
        GColShape* b;
    };

    /// The pairs of active shapes whose boxes overlap, in the order of a loop over the shapes of `a` and, within it,
    /// over those of `b`. False, with nothing found, when some box has NaN or its minimum above its maximum: such a box
    /// may still overlap another, which only trying the pair shows.
    bool Find(const GColItem& a, const GColItem& b);
    /// What the last `Find` found, good until the next.
    std::span<const Pair> GetPairs() const { return found; }

private:
    struct Entry {
        const nMinMax* box;
        unsigned index;
        GColShape* shape;
    };

    static bool Gather(const GColItem& item, std::vector<Entry>& entries);
    /// Tests `first` against those `others`, which start no earlier along x, that start before it ends.
    void Sweep(const Entry& first, std::span<const Entry> others, bool first_is_a);

    std::vector<Entry> entries_a;
    std::vector<Entry> entries_b;
    std::vector<Pair> found;
};
