/*
 * Feeds the looping voices of a stream through two rings laid over the memory that the voices
 * read. PushFrom and PushSilence add equal blocks to both sides, Follow frees what has been
 * played, and Realign restarts the rings once playback has passed the data. Since both get the
 * same pushes and pulls, the left ring's fill level stands for both.
 */
#include "audio/loop_buffers.h"

std::unique_ptr<LoopBuffers> LoopBuffers::New()
{
    auto made = std::make_unique<LoopBuffers>();
    for (const Side side : {Left, Right}) {
        made->buffers[side] = MakeWiiMEM2Array<std::byte>(size);
        if (!made->buffers[side])
            return nullptr;
        nMemory::Set(made->buffers[side].get(), 0, size);
        made->rings[side].Allocate(block_size, block_count, made->buffers[side].get());
    }
    return made;
}

AXVoiceAddr LoopBuffers::GetAddresses(Side side) const
{
    // The end address names the last sample itself, 64 * 512 - 1 = 32,767.
    return {.data = {buffers[side].get(), size}, .format = AXFormat::Pcm16, .loop = true, .end_address = length - 1};
}

void LoopBuffers::PushFrom(nMemoryRingBuffer& decoded)
{
    std::array<std::int16_t, size_t{2} * block_length> i_pcm;
    Block left_pcm;
    Block right_pcm;
    while (!rings[Left].IsFull() && decoded.GetReadableSize() >= sizeof(i_pcm)) {
        decoded.Pull(i_pcm.data(), sizeof(i_pcm));
        for (size_t i = 0; i < block_length; ++i) {
            left_pcm[i] = i_pcm[2 * i];
            right_pcm[i] = i_pcm[2 * i + 1];
        }
        Push(left_pcm, right_pcm);
    }
}

bool LoopBuffers::PushSilence()
{
    // The count runs on from call to call; its goal of 128 blocks is two full rounds of the
    // buffer.
    for (; !rings[Left].IsFull(); ++silent_blocks)
        Push({}, {});
    return silent_blocks >= 2 * block_count;
}

void LoopBuffers::Push(const Block& left, const Block& right)
{
    // Voices that have overtaken the data may be reading this very block.
    const AXUpdateLock unread;
    rings[Left].Push(left.data(), block_size);
    rings[Right].Push(right.data(), block_size);
    primed = true;
}

void LoopBuffers::Follow(std::uint32_t address)
{
    const std::uint32_t position = address * sizeof(std::int16_t);
    // Stays right across the wrap: from byte 65,000 to byte 200 it gives 736.
    const std::uint32_t consumed = (position + size - play_position) % size;
    play_position = position;
    if (consumed > rings[Left].GetReadableSize()) {
        Realign();
        return;
    }
    for (nMemoryRingBuffer& ring : rings)
        ring.Pull(nullptr, consumed);
}

void LoopBuffers::Realign()
{
    // At byte 1,500 this is 2,048, so 548 bytes stay readable and the next push begins on a block
    // boundary.
    const std::uint32_t end_of_playing_block = (play_position / block_size + 1) * block_size;
    for (nMemoryRingBuffer& ring : rings) {
        ring.Clear();
        ring.Push(nullptr, end_of_playing_block);
        ring.Pull(nullptr, play_position);
    }
}
