#pragma once

#include "engine/device/media_stream.h"

/// Where a stream's sound goes.
class oDV_AudioOutput {
public:
    virtual ~oDV_AudioOutput() = default;

    virtual bool Init() = 0;
    virtual void Uninit() = 0;
    virtual bool SetFormat(const oDV_AudioFormat& format) = 0;
    /// Takes decoded samples: interleaved 16-bit stereo in the host's byte order.
    virtual void CacheFrame(const std::uint8_t* data, unsigned bytes, unsigned timestamp) = 0;
    /// The stream decodes until this is true.
    virtual bool CacheIsFull() const = 0;
    virtual bool CacheIsEmpty() const = 0;
    virtual void EmptyCache() = 0;
    virtual bool Present() = 0;
    /// Keeps the cache for the next stream to go on from without a gap; false when the output cannot do that.
    virtual bool InvalidateCacheTimestamp() = 0;
};

/// Where a stream's pictures would go. The runtime has no video decoder, and so no such output.
class oDV_VideoOutput {
public:
    virtual ~oDV_VideoOutput() = default;

    virtual bool CacheIsFull() const = 0;
    /// Shows the next frame.
    virtual void Present() = 0;
    virtual void EmptyCache() = 0;
    virtual bool SupportsGapless() const = 0;
};
