#pragma once

#include <cstdint>

struct oDV_AudioFormat {
    unsigned sample_rate = 0; ///< In hertz.
    unsigned bits_per_sample = 0;
    bool stereo = false;
};

/// What mixer channels and textures need of a file that is decoded while it plays.
class nMediaStream {
public:
    enum class State : std::int32_t {
        Closed,
        Playing,
        Ended, ///< Everything has been decoded, though not all of it may have been heard yet.
    };

    virtual ~nMediaStream() = default;

    virtual State GetState() const = 0;
    /// Plays on from `milliseconds`.
    virtual void Seek(int milliseconds) = 0;
    /// Plays on from the beginning.
    virtual void Rewind() = 0;
    /// Decodes ahead and lets the time step `dt` pass; false when `dt` is not positive.
    virtual bool Update(int dt) = 0;
};
