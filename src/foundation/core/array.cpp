/*
 * Keeps `capacity` as a limit of its own beside the vector's; adding, resizing and emptying all
 * respect it.
 */
#include "foundation/core/array.h"

#include <utility>

bool nArray::Resize(unsigned new_capacity)
{
    if (new_capacity == capacity || new_capacity < GetCount())
        return false;
    entries.reserve(new_capacity);
    capacity = new_capacity;
    return true;
}

bool nArray::Add(nArrayEntry* entry, bool grow)
{
    // A full array of 64 grows to (64 + 2) * 2 = 132; the + 2 lets capacity 0 grow, to 4.
    if (GetCount() == capacity && !(grow && Resize((capacity + 2) * 2)))
        return false;
    entries.push_back(entry);
    return true;
}

void nArray::DeleteAll(bool destroy)
{
    if (destroy)
        for (nArrayEntry*& entry : entries)
            delete std::exchange(entry, nullptr);
    entries = std::vector<nArrayEntry*>();
    capacity = 0;
}
