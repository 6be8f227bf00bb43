#pragma once

#include <cstddef>
#include <span>

/// A sort key and what it stands for: an object or an index, as the caller likes.
struct nQuickSortEntry {
    float key = 0.0f;
    union {
        void* value = nullptr;
        std::size_t index;
    };
};

class nSort {
public:
    /// Sorts the entries `first` to `last`, inclusive, by ascending key. Not stable, but the same on every host, and
    /// safe when keys are NaN, which `std::sort` is not.
    static void RecQuickSort(nQuickSortEntry* entries, int first, int last);

    static void RecQuickSort(std::span<nQuickSortEntry> entries)
    {
        RecQuickSort(entries.data(), 0, static_cast<int>(entries.size()) - 1);
    }
};
