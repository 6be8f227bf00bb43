/*
 * Keeps a recording as a list of samples, each a byte buffer of blocks with a header in front.
 * Lock reserves space behind the used bytes, Unlock counts it as used, and Read stops where the
 * used bytes end.
 */
#include "engine/scene_record.h"

#include "engine/engine.h"

#include <limits>

namespace {

constexpr std::uint64_t header_size = sizeof(nSceneRecordLockHeader);
constexpr std::uint64_t capacity_step = 4096;

nSceneRecordSample* GetSuccessor(const nSceneRecordSample& sample)
{
    return static_cast<nSceneRecordSample*>(sample.GetNextEntry());
}

} // namespace

void* nSceneRecordSample::Lock(std::uint32_t id, std::uint32_t size)
{
    // The sums are 64-bit, so they cannot wrap before the limit check. With 4000 bytes used and a
    // size of 100, end is 4108 and capacity 8192.
    const std::uint64_t end = used + header_size + size;
    const std::uint64_t capacity = (end + capacity_step - 1) / capacity_step * capacity_step;
    if (locked != 0 || capacity > std::numeric_limits<std::uint32_t>::max())
        return nullptr;

    // May move the buffer, which invalidates earlier cursors and block pointers.
    buffer.resize(capacity);
    locked = static_cast<std::uint32_t>(header_size + size);
    const nSceneRecordLockHeader header{id, size};
    std::memcpy(buffer.data() + used, &header, header_size);
    return buffer.data() + used + header_size;
}

void nSceneRecordSample::Unlock()
{
    // Without an open block this adds 0.
    used += std::exchange(locked, 0);
}

const std::byte* nSceneRecordSample::Read(nSceneRecordBlock& block, const std::byte* cursor) const
{
    if (!cursor)
        cursor = buffer.data();
    // Also covers an empty sample, and the cursor returned for the last block.
    if (cursor >= buffer.data() + used)
        return nullptr;

    nSceneRecordLockHeader header;
    std::memcpy(&header, cursor, header_size);
    block = {header, cursor + header_size};
    return block.data + block.size;
}

nSceneRecordSample* nSceneRecord::CreateNewSample(float time)
{
    nSceneRecordSample* sample = Add(std::make_unique<nSceneRecordSample>());
    sample->time = time;
    return sample;
}

bool nSceneRecord::GetSample(float time, nSceneRecordSample** at, nSceneRecordSample** next) const
{
    nSceneRecordSample* earlier = GetFirstSample();
    nSceneRecordSample* later = earlier ? GetSuccessor(*earlier) : nullptr;
    // Relies on ascending times. For samples at 1, 2 and 3, time 2.5 gives 2 and 3, time 0 gives 1
    // and 2, and time 5 gives 3 twice.
    while (later && later->time <= time)
        earlier = std::exchange(later, GetSuccessor(*later));

    if (at)
        *at = earlier;
    if (next)
        *next = later ? later : earlier;
    return earlier != nullptr;
}

float nSceneRecord::GetDuration() const
{
    return IsEmpty() ? 0.0f : GetLastSample()->time - GetFirstSample()->time;
}

int nSceneRecord::DropOlderSamples(float age)
{
    const float now = nEngine::GetClockf();
    const int count_before = GetCount();
    // A sample exactly age seconds old stays.
    for (nSceneRecordSample* sample : Each<nSceneRecordSample>())
        if (now - sample->time > age)
            Delete(sample);
    return count_before - GetCount();
}
