#pragma once

#include "platform/os/cache.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>

namespace gx {

/// What the host made of ranges of console memory, found by their start. The ranges never overlap.
template <typename Value>
class MemoryCache {
public:
    struct Entry {
        std::size_t size;
        Value value;
    };

    Entry* Find(const void* start)
    {
        const auto found = entries.find(AddressOf(start));
        return found == entries.end() ? nullptr : &found->second;
    }

    /// Replaces whatever the range overlaps, and asks to hear when its memory is freed.
    Entry& Insert(const void* start, std::size_t size, Value value)
    {
        Erase(start, size);
        console::WatchMemory(start);
        return entries.insert_or_assign(AddressOf(start), Entry{size, std::move(value)}).first->second;
    }

    bool Overlaps(const void* start, std::size_t size) const
    {
        return FirstEndingAfter(AddressOf(start)) != entries.lower_bound(AddressOf(start) + size);
    }

    /// Forgets every entry that the range touches.
    void Erase(const void* start, std::size_t size)
    {
        entries.erase(FirstEndingAfter(AddressOf(start)), entries.lower_bound(AddressOf(start) + size));
    }

private:
    static std::uintptr_t AddressOf(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

    auto FirstEndingAfter(std::uintptr_t address) const
    {
        const auto next = entries.lower_bound(address);
        if (next == entries.begin())
            return next;
        const auto previous = std::prev(next);
        return previous->first + previous->second.size > address ? previous : next;
    }

    std::map<std::uintptr_t, Entry> entries;
};

} // namespace gx
