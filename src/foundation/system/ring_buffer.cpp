/*
 * Copies bytes into and out of a ring, block by block. Push and Pull each move their own cursor
 * and change free_blocks only when it finishes a block. That count alone tells full from empty,
 * since both cursors are in the same block in either case.
 */
#include "foundation/system/ring_buffer.h"

#include "foundation/system/log.h"

#include <algorithm>
#include <cstring>

bool nMemoryRingBuffer::Allocate(uint32_t bytes_per_block, uint32_t blocks, void* external)
{
    *this = {};
    // Multiplied in 64 bits, since 65536 * 65536 would wrap to 0 in 32.
    const uint64_t size = uint64_t{bytes_per_block} * blocks;
    if (size == 0 || size > UINT32_MAX)
        return false;

    if (!external)
        owned = std::make_unique<char[]>(size);
    buffer = external ? static_cast<char*>(external) : owned.get();
    block_size = bytes_per_block;
    block_count = blocks;
    Clear();
    LOG_INFO << "Allocate " << size / 1024 << "kb ring buffer (" << block_count << "*" << block_size << " bytes)";
    return true;
}

void nMemoryRingBuffer::Clear()
{
    free_blocks = block_count;
    write = read = {};
}

uint32_t nMemoryRingBuffer::Push(const void* source, uint32_t size)
{
    uint32_t stored = 0;
    while (stored < size && !IsFull()) {
        // Stopping at the block's end makes the loop check IsFull before entering the next block.
        // With two free blocks of 4 bytes, pushing 10 stores 8 and returns 2.
        const uint32_t length = std::min(size - stored, block_size - write.offset);
        if (source)
            std::memcpy(buffer + GetWritePosition(), static_cast<const char*>(source) + stored, length);
        if (Advance(write, length))
            --free_blocks;
        stored += length;
    }
    return size - stored;
}

uint32_t nMemoryRingBuffer::Pull(void* destination, uint32_t size)
{
    uint32_t taken = 0;
    while (taken < size && !IsEmpty()) {
        const uint32_t length = std::min(size - taken, block_size - read.offset);
        if (destination)
            std::memcpy(static_cast<char*>(destination) + taken, buffer + GetReadPosition(), length);
        if (Advance(read, length))
            ++free_blocks;
        taken += length;
    }
    return taken;
}

bool nMemoryRingBuffer::Advance(Cursor& cursor, uint32_t size) const
{
    cursor.offset += size;
    if (cursor.offset < block_size)
        return false;
    // The offset is exactly block_size here, as callers never pass a length beyond the block's
    // end, so restarting at 0 loses nothing.
    cursor = {.block = (cursor.block + 1) % block_count};
    return true;
}
