/*
 * Decodes the input as an audio stream into a sink that discards what it gets, until the stream
 * ends, then seeks back and decodes a little more.
 */
#include "audio/stream/odv_stream.h"
#include "harness.h"
#include "support/foundation/memory_files.h"

namespace {

/// Takes a few frames each time it is presented.
class Sink final : public oDV_AudioOutput {
public:
    bool Init() override { return true; }
    void Uninit() override {}
    bool SetFormat(const oDV_AudioFormat&) override { return true; }
    void CacheFrame(const std::uint8_t* data, unsigned bytes, unsigned) override
    {
        // Copying reads the whole range that the decoder hands over.
        frames.emplace_back(data, data + bytes);
    }
    bool CacheIsFull() const override { return frames.size() >= capacity; }
    bool CacheIsEmpty() const override { return frames.empty(); }
    void EmptyCache() override { frames.clear(); }
    bool Present() override
    {
        EmptyCache();
        return true;
    }
    bool InvalidateCacheTimestamp() override { return false; }

private:
    static constexpr std::size_t capacity = 16;

    std::vector<std::vector<std::uint8_t>> frames;
};

} // namespace

void Fuzz(std::string_view input)
{
    MemoryFiles files;
    files.Put("music", input);
    // Declared before the stream, which holds its address, so that it is destroyed after it.
    Sink sink;
    oDV_Stream stream(nullptr, &sink);
    if (!stream.Open("music", false))
        return;
    // Nothing else ends this loop: the stream must reach Ended on damaged data too.
    while (stream.GetState() != nMediaStream::State::Ended)
        stream.Update(1);

    constexpr int loop_position = 100;
    stream.Seek(loop_position);
    stream.Update(1);
}
