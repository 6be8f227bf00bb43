#pragma once

#include "foundation/memory/memory.h"
#include "foundation/system/ring_buffer.h"
#include "platform/ax/ax.h"

/// The two buffers, of about a second each, that the voices of a stream play round and round. New samples are written
/// where the voices have just been. No call here delivers interrupts, so the main thread and the audio-frame callback
/// can share it.
class LoopBuffers {
public:
    enum Side : int { Left, Right };

    /// Silent buffers; null when MEM2 is exhausted.
    static std::unique_ptr<LoopBuffers> New();

    /// Makes a voice loop over one side.
    AXVoiceAddr GetAddresses(Side side) const;

    /// Moves as much as fits from a ring of interleaved 16-bit stereo.
    void PushFrom(nMemoryRingBuffer& decoded);
    /// Fills all the room there is with silence. True once there has been so much that the voices may stop anywhere.
    bool PushSilence();
    /// Whether anything has been pushed yet.
    bool IsPrimed() const { return primed; }

    /// Frees what lies before `address`, where the voices are now.
    void Follow(std::uint32_t address);

private:
    static constexpr std::uint32_t block_length = 512; ///< In samples.
    static constexpr std::uint32_t block_size = block_length * sizeof(std::int16_t);
    static constexpr std::uint32_t block_count = 64;
    static constexpr std::uint32_t length = block_length * block_count;
    static constexpr std::uint32_t size = block_size * block_count;

    using Block = std::array<std::int16_t, block_length>;

    void Push(const Block& left, const Block& right);
    /// After the voices have overtaken the data: makes the next push land just ahead of them.
    void Realign();

    std::array<WiiMEM2Array<std::byte>, 2> buffers;
    std::array<nMemoryRingBuffer, 2> rings; ///< Laid over the buffers, and always in step with each other.
    std::uint32_t play_position = 0;        ///< In bytes.
    std::uint32_t silent_blocks = 0;
    bool primed = false;
};
