#include "foundation/core/sort.h"

#include <utility>

namespace {

/// Moves the entries with smaller keys in front of the middle entry, and returns where that one ends up.
int Partition(nQuickSortEntry* entries, int first, int last)
{
    std::swap(entries[first], entries[first + (last - first) / 2]);
    const float pivot = entries[first].key;
    int boundary = first;
    for (int i = first + 1; i <= last; ++i)
        if (entries[i].key < pivot)
            std::swap(entries[++boundary], entries[i]);
    std::swap(entries[first], entries[boundary]);
    return boundary;
}

} // namespace

void nSort::RecQuickSort(nQuickSortEntry* entries, int first, int last)
{
    // Only the shorter side recurses, so that many equal keys cannot exhaust the stack.
    while (first < last) {
        const int boundary = Partition(entries, first, last);
        if (boundary - first < last - boundary) {
            RecQuickSort(entries, first, boundary - 1);
            first = boundary + 1;
        } else {
            RecQuickSort(entries, boundary + 1, last);
            last = boundary - 1;
        }
    }
}
