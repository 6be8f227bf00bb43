#pragma once

#include "engine/item/item.h"

#include <vector>

/// A table of items that act as the bones of a skin. It owns none of them.
class nHierarchy {
public:
    /// Replaces the table with `count` null entries.
    void Allocate(unsigned count) { items.assign(count, nullptr); }
    void Free() { items = {}; }

    unsigned GetCount() const { return static_cast<unsigned>(items.size()); }
    /// Null for a bone that is unbound, destroyed or beyond the table.
    nItem* GetItem(unsigned index) const { return index < items.size() ? items[index].Get() : nullptr; }

    /// False for an index beyond the table.
    bool SetItem(unsigned index, nItem* item)
    {
        if (index >= items.size())
            return false;
        items[index] = item;
        return true;
    }

private:
    std::vector<ntWeakRef<nItem>> items;
};
