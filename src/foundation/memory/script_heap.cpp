// The script machine's allocations in the programs of the sanitizer builds, which keep the host's heap: they are
// bounded to what the console's heaps hold, and stop the program as exhaustion of those does, so that a script that
// takes memory without end ends there as it does in the other builds. Like global_heap.cpp, this file is no part of the
// foundation library.

#include "foundation/memory/memory.h"
#include "platform/mem/arena.h"

#include <malloc.h>
#include <squirrel.h>

#include <atomic>
#include <cstdlib>

namespace {

constexpr size_t script_bound = mem1_size + mem2_size;

/// The bytes of the blocks that the machine holds; scripts may run on more than one host thread.
std::atomic<size_t> held = 0;

/// Stops the program when `size` more bytes, with `released` bytes given back, would pass the bound.
void Check(size_t size, size_t released)
{
    const size_t kept = held.load() - released;
    if (kept > script_bound || size > script_bound - kept)
        StopForWantOfMemory(size);
}

size_t SizeOf(void* block)
{
    return block ? malloc_usable_size(block) : 0;
}

} // namespace

void* sq_vm_malloc(SQUnsignedInteger size)
{
    Check(size, 0);
    void* block = std::malloc(size);
    if (!block)
        StopForWantOfMemory(size);
    held += SizeOf(block);
    return block;
}

void* sq_vm_realloc(void* block, SQUnsignedInteger /*old_size*/, SQUnsignedInteger size)
{
    const size_t old_size = SizeOf(block);
    Check(size, old_size);
    void* resized = std::realloc(block, size);
    if (!resized && size > 0)
        StopForWantOfMemory(size);
    held += SizeOf(resized);
    held -= old_size;
    return resized;
}

void sq_vm_free(void* block, SQUnsignedInteger /*size*/)
{
    held -= SizeOf(block);
    std::free(block);
}
