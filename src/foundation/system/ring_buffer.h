#pragma once

#include <cstdint>
#include <memory>

/// A ring of bytes that changes hands in whole blocks: a partly written block cannot be read yet, and a partly read one
/// cannot be written yet. It takes no lock.
class nMemoryRingBuffer {
public:
    /// Makes an empty ring over `external`, which stays the caller's, or over memory of its own. False, and no ring,
    /// when the size is 0 or reaches 4 GiB.
    bool Allocate(uint32_t bytes_per_block, uint32_t blocks, void* external = nullptr);

    /// Empties the ring and moves both positions to its start.
    void Clear();

    /// Stores what fits and returns the number of bytes NOT stored. A null source only advances.
    uint32_t Push(const void* source, uint32_t size);

    /// Returns the number of bytes taken. A null destination discards them.
    uint32_t Pull(void* destination, uint32_t size);

    uint32_t GetBlockSize() const { return block_size; }

    /// The blocks that are not completely written: all of them in an empty ring, none in a full one.
    uint32_t GetFreeBlockCount() const { return free_blocks; }

    bool IsEmpty() const { return free_blocks == block_count; }
    bool IsFull() const { return free_blocks == 0; }

    /// How many bytes Push would store and Pull would take.
    uint32_t GetWritableSize() const { return free_blocks * block_size - write.offset; }
    uint32_t GetReadableSize() const { return (block_count - free_blocks) * block_size - read.offset; }

    /// In bytes from the start of the buffer.
    uint32_t GetWritePosition() const { return write.block * block_size + write.offset; }
    uint32_t GetReadPosition() const { return read.block * block_size + read.offset; }

private:
    struct Cursor {
        uint32_t block = 0;
        uint32_t offset = 0;
    };

    /// Moves the cursor within its block; true when that finished the block.
    bool Advance(Cursor& cursor, uint32_t size) const;

    std::unique_ptr<char[]> owned;
    char* buffer = nullptr;
    uint32_t block_size = 0;
    uint32_t block_count = 0;
    uint32_t free_blocks = 0;
    Cursor write;
    Cursor read;
};
