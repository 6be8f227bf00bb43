#pragma once

#include "foundation/memory/allocator.h"
#include "foundation/memory/mixed_allocator.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>

/// The heap over all of MEM1, and the pools in front of it.
extern nWiiAllocator MEM1_base_allocator;
extern nMixedAllocator MEM1_allocator;

namespace Wii {
/// The heap over all of MEM2. Its blocks are aligned to 32 bytes.
extern nWiiAllocator MEM2_allocator;
} // namespace Wii

namespace System {
/// The allocator behind __sys_alloc, and in the programs behind `new`. Loaders point it at MEM2 for bulky data.
extern nAllocator* system_allocator;
} // namespace System

/// Turns the arenas of both banks into heaps, once. The first allocation does this by itself.
void __init_sys();

/// Allocates from the system allocator, falling back from MEM1 to MEM2. Never null: exhaustion stops the program.
void* __sys_alloc(size_t size);
void* __sys_alloc_aligned(size_t size, size_t alignment);

/// Releases a block of either bank. Ignores null.
void __sys_free(void* block);

/// Stops the program as __sys_alloc does when neither bank has room for `size` bytes.
[[noreturn]] void StopForWantOfMemory(size_t size);

/// For what the graphics processor or the DSP reads. Null when MEM2 is exhausted. Release it with WiiMEM2_free and
/// never with `delete`, which is the host's in tests.
void* WiiMEM2_malloc(size_t size);
void* WiiMEM2_malloc_aligned(size_t size, size_t alignment);
void WiiMEM2_free(void* block);

struct WiiMEM2Deleter {
    void operator()(void* block) const { WiiMEM2_free(block); }
};

/// Owns an array of plain data in MEM2.
template <typename T>
using WiiMEM2Array = std::unique_ptr<T[], WiiMEM2Deleter>;

/// Uninitialised; null when MEM2 is exhausted.
template <typename T>
requires std::is_trivially_copyable_v<T> WiiMEM2Array<T> MakeWiiMEM2Array(size_t count)
{
    return WiiMEM2Array<T>(count <= SIZE_MAX / sizeof(T) ? static_cast<T*>(WiiMEM2_malloc(count * sizeof(T)))
                                                         : nullptr);
}

namespace nMemory {

/// The number of set bits.
constexpr int GetBitCount(int value)
{
    return std::popcount(static_cast<unsigned>(value));
}

/// The number of trailing zero bits; 32 for 0.
constexpr int GetShiftCount(int value)
{
    return std::countr_zero(static_cast<unsigned>(value));
}

/// With a size of 0 the pointers may be null.
inline void Copy(void* destination, const void* source, size_t size)
{
    if (size != 0)
        std::memcpy(destination, source, size);
}

inline void Set(void* destination, unsigned char value, size_t size)
{
    if (size != 0)
        std::memset(destination, value, size);
}

} // namespace nMemory
