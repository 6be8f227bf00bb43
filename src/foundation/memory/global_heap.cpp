// Routes `new`, `delete` and the script machine's allocations to the console's heaps. This file is no part of the
// foundation library: only the programs link it, and never under a sanitizer. Exhaustion stops the program, so not even
// the nothrow forms return null.

#include "foundation/memory/memory.h"

#include <squirrel.h>

#include <algorithm>
#include <cstring>
#include <new>

void* operator new(size_t size)
{
    return __sys_alloc(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return __sys_alloc(size);
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return __sys_alloc_aligned(size, static_cast<size_t>(alignment));
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return __sys_alloc_aligned(size, static_cast<size_t>(alignment));
}

void* operator new[](size_t size)
{
    return __sys_alloc(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return __sys_alloc(size);
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return __sys_alloc_aligned(size, static_cast<size_t>(alignment));
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return __sys_alloc_aligned(size, static_cast<size_t>(alignment));
}

// clang-format off
void operator delete(void* block) noexcept { __sys_free(block); }
void operator delete(void* block, size_t) noexcept { __sys_free(block); }
void operator delete(void* block, std::align_val_t) noexcept { __sys_free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { __sys_free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { __sys_free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { __sys_free(block); }
void operator delete[](void* block) noexcept { __sys_free(block); }
void operator delete[](void* block, size_t) noexcept { __sys_free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { __sys_free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { __sys_free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { __sys_free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { __sys_free(block); }
// clang-format on

// These take the place of the Squirrel library's own: a static one is linked without its own, and cmake/exports.map
// lets a shared one see them.

void* sq_vm_malloc(SQUnsignedInteger size)
{
    return __sys_alloc(size);
}

void* sq_vm_realloc(void* block, SQUnsignedInteger old_size, SQUnsignedInteger size)
{
    void* resized = __sys_alloc(size);
    if (block)
        std::memcpy(resized, block, std::min(old_size, size));
    __sys_free(block);
    return resized;
}

void sq_vm_free(void* block, SQUnsignedInteger /*size*/)
{
    __sys_free(block);
}
