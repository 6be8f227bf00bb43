#pragma once

#include <cstddef>

/// Asks the processor to bring `size` bytes into its cache, without waiting for them. The size must not be 0.
inline void PrefetchBytes(const void* start, std::size_t size)
{
    constexpr std::size_t cache_line_size = 64;
    const char* bytes = static_cast<const char*>(start);
    for (std::size_t offset = 0; offset < size; offset += cache_line_size)
        __builtin_prefetch(bytes + offset);
    if (size > sizeof(void*))
        __builtin_prefetch(bytes + size - 1);
    // To the compiler a prefetch has no effect, and it would drop a loop or a call that does nothing else.
    asm volatile("");
}

template <typename... T>
void Prefetch(const T&... objects)
{
    (PrefetchBytes(&objects, sizeof(T)), ...); // NOLINT(bugprone-sizeof-expression)
}
