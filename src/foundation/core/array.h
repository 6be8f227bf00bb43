#pragma once

#include <vector>

/// Base of the objects that an `nArray` holds.
class nArrayEntry {
public:
    virtual ~nArrayEntry() = default;
};

/// An array that owns objects made with `new`, in the order in which they were added. It grows only when allowed to.
class nArray {
public:
    static constexpr unsigned default_capacity = 64;

    nArray() { Resize(default_capacity); }
    nArray(const nArray&) = delete;
    nArray& operator=(const nArray&) = delete;
    ~nArray() { DeleteAll(); }

    unsigned GetCount() const { return static_cast<unsigned>(entries.size()); }
    unsigned GetCapacity() const { return capacity; }
    /// Null past the end.
    nArrayEntry* operator[](unsigned position) const { return position < GetCount() ? entries[position] : nullptr; }

    /// False, and nothing changes, when `new_capacity` is the capacity already or is below the count.
    bool Resize(unsigned new_capacity);
    /// Takes `entry` over. False, and it stays the caller's, when the array is full and may not `grow`.
    bool Add(nArrayEntry* entry, bool grow = true);
    /// Leaves no entries and no capacity. Without `destroy` the entries pass to the caller.
    void DeleteAll(bool destroy = true);

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::vector<nArrayEntry*> entries;
    unsigned capacity = 0;
};
