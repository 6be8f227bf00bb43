/*
 * Passes flushes of memory straight to one observer, and releases only where they cover an address
 * it watched. Watched addresses sit in an ordered set, so a release finds those in its range by
 * search; each is reported once and must be watched again.
 */
#include "platform/os/cache.h"

#include <cstdlib>
#include <set>

namespace {

/// The set below is changed in the middle of a heap's release, so its nodes must come from no console heap.
template <typename T>
struct HostAllocator {
    using value_type = T;

    HostAllocator() = default;
    template <typename U>
    HostAllocator(const HostAllocator<U>&)
    {
    }

    T* allocate(size_t count)
    {
        void* memory = std::malloc(count * sizeof(T));
        if (!memory)
            std::abort();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t) { std::free(memory); }
    bool operator==(const HostAllocator&) const = default;
};

using AddressSet = std::set<const void*, std::less<>, HostAllocator<const void*>>;

console::MemoryObserver* memory_observer = nullptr;

/// Never destroyed: static destructors release memory too.
AddressSet& GetWatched()
{
    // The set object itself comes from malloc too, like its nodes.
    static AddressSet& watched = *new (HostAllocator<AddressSet>().allocate(1)) AddressSet;
    return watched;
}

} // namespace

void DCFlushRange(const void* start, size_t size)
{
    if (memory_observer)
        memory_observer->OnMemoryFlushed(start, size);
}

namespace console {

void SetMemoryObserver(MemoryObserver* observer)
{
    memory_observer = observer;
    GetWatched().clear();
}

void WatchMemory(const void* address)
{
    if (memory_observer)
        GetWatched().insert(address);
}

void NotifyMemoryFreed(const void* start, size_t size)
{
    // The end is exclusive: for a block at 0x1000 of size 0x100, 0x10FF is reported and 0x1100 is
    // not.
    const void* const end = static_cast<const std::byte*>(start) + size;
    // Observer and set are read afresh each round, since the callback may change either.
    while (memory_observer) {
        const auto found = GetWatched().lower_bound(start);
        if (found == GetWatched().end() || *found >= end)
            return;
        const void* const address = *found;
        // Erased before the callback, which may then watch or clear addresses without invalidating
        // an iterator in use here.
        GetWatched().erase(found);
        memory_observer->OnMemoryFreed(address);
    }
}

} // namespace console
