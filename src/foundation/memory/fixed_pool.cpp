/*
 * Resets a pool and cuts its range into poisoned blocks.
 */
#include "foundation/memory/fixed_pool.h"

bool nFixedPool::Init(void* low, void* high, size_t size)
{
    *this = {};
    if (size == 0 || size % sizeof(FreeBlock) != 0)
        return false;

    begin = untouched = static_cast<std::byte*>(low);
    block_size = size;
    // The division drops the remainder: 100 bytes in blocks of 16 give 6, with `end` at 96.
    total = static_cast<int>((static_cast<std::byte*>(high) - begin) / size);
    end = begin + total * size;
    console::PoisonMemory(begin, end - begin);
    return true;
}
