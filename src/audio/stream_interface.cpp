/*
 * Feeds a mixer channel from a file held in memory. A thread keeps updating the stream, which
 * decodes into the ring through CacheFrame, while the mixer reads the ring through LockRingBuffer.
 * Bytes that do not fit wait in a backlog, which goes in ahead of anything newer. The ring must be
 * allocated before Create, since opening the stream already decodes into it.
 */
#include "audio/stream_interface.h"

#include "audio/mixer.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"

namespace {

constexpr std::uint32_t ring_block_size = 4096;
constexpr std::uint32_t ring_block_count = 8;
// Half the ring is 16,384 bytes, or 4,096 stereo samples: about 85 ms at 48,000 Hz, so the thread
// wakes many times before that runs dry.
constexpr unsigned decoder_pause_ms = 5;

} // namespace

void nMixerStreamDecoderThread::Execute()
{
    while (running) {
        // Any positive step would do, as there is no video side to time.
        owner.stream->Update(1);
        System::Sleep(decoder_pause_ms);
    }
}

void nMixerStreamDecoderThread::Stop()
{
    running = false;
    Join();
}

nMixerStreamInterface::nMixerStreamInterface(nMixer* owner, int channel_number) : mixer(owner), channel(channel_number)
{
    ring.Allocate(ring_block_size, ring_block_count);
}

nMixerStreamInterface::~nMixerStreamInterface()
{
    // The thread uses the stream, so it must end before the stream is destroyed.
    decoder_thread.Stop();
    LOG_PLAIN << "Stream interface decoder thread joined.";
    // Closing calls back into this object, so it cannot be left to the members' turn.
    stream.reset();
}

bool nMixerStreamInterface::Create(const char* path)
{
    const ntScopedValue no_updates(Wii::DisableAudioUpdate, true);
    const nSystemScope area(Area::Mixer);
    if (!ImportIntoMEM2(path))
        return false;

    auto opened = std::make_unique<oDV_Stream>(nullptr, this);
    if (!opened->Open(path, false, &files))
        return false;
    stream = std::move(opened);
    return mixer->SetupChannelStream(channel, stream->audio_format);
}

bool nMixerStreamInterface::ImportIntoMEM2(const char* path)
{
    const ntScopedValue allocator(System::system_allocator, &Wii::MEM2_allocator);
    return files.ImportFile(path);
}

void nMixerStreamInterface::StartDecoder(int priority)
{
    // Create must have succeeded first, because the thread uses the stream without a null check.
    decoder_thread.Create();
    decoder_thread.SetPriority(priority);
    decoder_thread.Resume();
}

oDV_Stream* nMixerStreamInterface::LockStream()
{
    // The lock is held on return even when the stream is null, so the caller must unlock either
    // way.
    stream_mutex.Lock();
    return stream.get();
}

nMemoryRingBuffer* nMixerStreamInterface::LockRingBuffer(bool without_lock)
{
    if (!without_lock)
        ring_mutex.Lock();
    PushBacklog();

    static constexpr std::array<std::uint8_t, ring_block_size> silence = {};
    const std::uint32_t in_last_block = ring.GetWritePosition() % ring_block_size;
    // At write position 10,000 the last block holds 1,808 bytes, so 2,288 of silence bring it to
    // 12,288. On a block boundary nothing is added, so repeated calls do not pile up silence.
    if (finished && in_last_block != 0)
        ring.Push(silence.data(), ring_block_size - in_last_block);
    return &ring;
}

void nMixerStreamInterface::CacheFrame(const std::uint8_t* data, unsigned bytes, unsigned /*timestamp*/)
{
    const nMutexLock lock(ring_mutex);
    // A backlog that remains has filled the ring, so nothing can overtake it.
    PushBacklog();
    const std::uint32_t left_over = ring.Push(data, bytes);
    // Push returns how many bytes did not fit. If 3,000 of 8,192 are left over, the last 3,000 are
    // kept.
    backlog.insert(backlog.end(), data + bytes - left_over, data + bytes);
}

void nMixerStreamInterface::PushBacklog()
{
    const std::uint32_t left_over = ring.Push(backlog.data(), backlog.size());
    backlog.erase(backlog.begin(), backlog.end() - left_over);
}

bool nMixerStreamInterface::CacheIsFull() const
{
    // With eight blocks, four free still lets decoding go on, and three free stops it.
    return ring.GetFreeBlockCount() < ring_block_count / 2;
}
