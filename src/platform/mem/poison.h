#pragma once

#include <cstddef>

// Allocators that carve up their own memory tell AddressSanitizer which bytes are live, or it would see no overrun and
// no use after release there. In other builds all this compiles to nothing.

#if defined(__SANITIZE_ADDRESS__)
#define KESTROVA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTROVA_ASAN 1
#endif
#endif

#ifdef KESTROVA_ASAN
#include <sanitizer/asan_interface.h>
/// Marks a function that works on an allocator's own records, which are poisoned for everybody else.
#define TOUCHES_POISON __attribute__((no_sanitize_address))
#else
#define TOUCHES_POISON
#endif

namespace console {

inline void PoisonMemory([[maybe_unused]] const void* start, [[maybe_unused]] size_t size)
{
#ifdef KESTROVA_ASAN
    __asan_poison_memory_region(start, size);
#endif
}

inline void UnpoisonMemory([[maybe_unused]] const void* start, [[maybe_unused]] size_t size)
{
#ifdef KESTROVA_ASAN
    __asan_unpoison_memory_region(start, size);
#endif
}

/// Has the sanitizer report it when the byte is poisoned.
inline void CheckNotPoisoned([[maybe_unused]] const void* byte)
{
#ifdef KESTROVA_ASAN
    [[maybe_unused]] const char value = *static_cast<const volatile char*>(byte);
#endif
}

} // namespace console
