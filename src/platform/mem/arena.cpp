#include "platform/mem/arena.h"

#include <sys/mman.h>

#include <cstddef>

namespace {

/// An address range whose pages cost the host memory only once they are touched. Empty when the host refuses it.
struct Arena {
    explicit Arena(size_t size)
    {
        void* range = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED)
            return;
        // The heaps fill their banks densely, so large pages waste little, and spare a load thousands of page faults.
        madvise(range, size, MADV_HUGEPAGE);
        low = range;
        high = static_cast<std::byte*>(range) + size;
    }

    void* low = nullptr;
    void* high = nullptr;
};

Arena& GetMEM1()
{
    static Arena arena(mem1_size);
    return arena;
}

Arena& GetMEM2()
{
    static Arena arena(mem2_size);
    return arena;
}

} // namespace

void* OSGetMEM1ArenaLo()
{
    return GetMEM1().low;
}

void* OSGetMEM1ArenaHi()
{
    return GetMEM1().high;
}

void OSSetMEM1ArenaLo(void* low)
{
    GetMEM1().low = low;
}

void* OSGetMEM2ArenaLo()
{
    return GetMEM2().low;
}

void* OSGetMEM2ArenaHi()
{
    return GetMEM2().high;
}

void OSSetMEM2ArenaLo(void* low)
{
    GetMEM2().low = low;
}
