#pragma once

#include "audio/stream/odv_stream.h"
#include "engine/device/mixer.h"
#include "foundation/io/memory_fs.h"
#include "foundation/system/ring_buffer.h"
#include "foundation/system/thread.h"

#include <vector>

class nMixerStreamInterface;

/// Keeps the ring of a streamed channel filled.
class nMixerStreamDecoderThread final : public nThread {
public:
    explicit nMixerStreamDecoderThread(nMixerStreamInterface& interface) : owner(interface) {}

    void Execute() override;
    /// Returns when the thread has ended; at once if it never started.
    void Stop();

private:
    nMixerStreamInterface& owner;
    bool running = true;
};

/// The source of a streamed channel: a file held in memory, its decoder, and a ring of interleaved 16-bit stereo that
/// the decoder's thread fills and the mixer drains.
class nMixerStreamInterface final : public oDV_AudioOutput, public nChannelStream {
public:
    nMixerStreamInterface(nMixer* owner, int channel_number);
    ~nMixerStreamInterface() override;

    /// Reads the whole file into MEM2, so that playing never needs the disc.
    bool Create(const char* path) override;
    void StartDecoder(int priority) override;

    /// The decoder's thread does not take this lock, so seek only a stream that has ended.
    oDV_Stream* LockStream() override;
    void UnlockStream() override { stream_mutex.Unlock(); }

    /// Takes the ring's lock, unless `without_lock`. Once `finished` is set, silence completes the ring's last block,
    /// so that it can be read.
    nMemoryRingBuffer* LockRingBuffer(bool without_lock);
    void UnlockRingBuffer() { ring_mutex.Unlock(); }

    bool Init() override { return true; }
    void Uninit() override {}
    bool SetFormat(const oDV_AudioFormat&) override { return true; }
    /// What the ring has no room for goes in as soon as it has.
    void CacheFrame(const std::uint8_t* data, unsigned bytes, unsigned timestamp) override;
    /// More than half of the ring counts as full.
    bool CacheIsFull() const override;
    bool CacheIsEmpty() const override { return !CacheIsFull(); }
    /// What has been decoded still plays.
    void EmptyCache() override {}
    bool Present() override { return true; }
    bool InvalidateCacheTimestamp() override { return false; }

private:
    friend class nMixerStreamDecoderThread;

    bool ImportIntoMEM2(const char* path);
    void PushBacklog();

    nMixer* const mixer;
    const int channel;
    nIOMemoryFS files;
    std::unique_ptr<oDV_Stream> stream;
    nMutex stream_mutex;
    nMemoryRingBuffer ring;
    std::vector<std::uint8_t> backlog; ///< Decoded, and waiting for room in the ring.
    nMutex ring_mutex;                 ///< Guards the ring and the backlog.
    nMixerStreamDecoderThread decoder_thread{*this};
};
