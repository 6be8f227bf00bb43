#pragma once

#include <cstddef>

/// Announces that the processor changed these bytes, so that the graphics processor stops using its copy of them.
void DCFlushRange(const void* start, size_t size);

namespace console {

/// A device that keeps copies of console memory (vertex buffers, textures) and must hear when they go stale.
class MemoryObserver {
public:
    virtual void OnMemoryFlushed(const void* start, size_t size) = 0;

    /// The block that held a watched address is being released; the address is no longer watched.
    virtual void OnMemoryFreed(const void* watched) = 0;

protected:
    ~MemoryObserver() = default;
};

/// Sets the one observer (null for none) and forgets all watched addresses.
void SetMemoryObserver(MemoryObserver* observer);

/// Asks for OnMemoryFreed when the block around `address` is released. Only watched addresses are reported, so the
/// observer is never re-entered by the releases of its own containers.
void WatchMemory(const void* address);

/// Reports the watched addresses in a block that is being released. The expanded heaps call this for their blocks;
/// whoever gives the graphics processor memory from elsewhere (`new` included) has to call it too.
void NotifyMemoryFreed(const void* start, size_t size);

} // namespace console
