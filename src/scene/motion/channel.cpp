#include "scene/motion/channel.h"

size_t nChannel::MemoryFootPrint() const
{
    return sizeof(nChannel) + GetPoints().size_bytes();
}

void nQuaternionChannel::AllocateKf(unsigned count)
{
    keys = std::vector<nQuaternionKf>(count);
    cached_segment = 0;
}

/// For a time strictly between the first key and the last. The segment found contains it, so it has a length.
size_t nQuaternionChannel::FindSegment(float time) const
{
    while (time < keys[cached_segment].time)
        --cached_segment;
    while (time >= keys[cached_segment + 1].time)
        ++cached_segment;
    return cached_segment;
}

bool nQuaternionChannel::EvaluateSlerp(float time, nQuaternion& out) const
{
    if (keys.empty())
        return false;
    if (time <= keys.front().time) {
        out = keys.front().value;
        return true;
    }
    if (!(time < keys.back().time)) { // NaN ends here too.
        out = keys.back().value;
        return false;
    }

    const size_t segment = FindSegment(time);
    const nQuaternionKf& from = keys[segment];
    const nQuaternionKf& to = keys[segment + 1];
    out = nQuaternion::Slerp((time - from.time) / (to.time - from.time), from.value, to.value);
    return true;
}
