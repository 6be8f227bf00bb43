#include "foundation/core/sort.h"

#include <limits>
#include <utility>

namespace {

/// Moves the entries with smaller keys in front of the first entry, and returns where that one ends up.
int Partition(nQuickSortEntry* entries, int first, int last)
{
    const float pivot = entries[first].key;
    int boundary = first;
    for (int i = first + 1; i <= last; ++i)
        if (entries[i].key < pivot)
            std::swap(entries[++boundary], entries[i]);
    std::swap(entries[first], entries[boundary]);
    return boundary;
}

/// No key in the range is below `floor`.
void SortRange(nQuickSortEntry* entries, int first, int last, float floor)
{
    while (first < last) {
        std::swap(entries[first], entries[first + (last - first) / 2]);
        const float pivot = entries[first].key;
        // Nothing is smaller than the floor or than NaN. Looking all the same would make equal keys quadratic.
        if (!(pivot > floor)) {
            ++first;
            continue;
        }

        // Only the shorter side recurses, which keeps the depth logarithmic.
        const int boundary = Partition(entries, first, last);
        if (boundary - first < last - boundary) {
            SortRange(entries, first, boundary - 1, floor);
            first = boundary + 1;
            floor = pivot;
        } else {
            SortRange(entries, boundary + 1, last, pivot);
            last = boundary - 1;
        }
    }
}

} // namespace

void nSort::RecQuickSort(nQuickSortEntry* entries, int first, int last)
{
    SortRange(entries, first, last, -std::numeric_limits<float>::infinity());
}
