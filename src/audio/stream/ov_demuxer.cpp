/*
 * Decodes Ogg Vorbis through the push interface of stb_vorbis, which is fed from a 16 KiB window
 * over the file. Each read tops up the window, decodes one frame and drops the bytes used; the
 * frame is then folded to two channels, converted to 16 bits and handed to the stream's audio
 * output. Seeking bisects the file by byte offset, then decodes and discards up to the target.
 * File position, window and decoder must move together, so a jump in the file also empties the
 * window and flushes or reopens the decoder.
 */
#include "audio/stream/ov_demuxer.h"

#include "audio/stream/odv_stream.h"
#include "audio/stream/vorbis_headers.h"
#include "foundation/system/log.h"
#include "platform/ax/pcm.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr float full_scale = 32'768;
constexpr unsigned output_bits = 16;

// In samples.
constexpr std::int64_t shortest_seek = 1024;
// Half a second at 48,000 Hz. Bisection stops this near the target, and plain decoding covers the
// rest.
constexpr std::int64_t close_enough = 24'000;

/// Mixes surround sound down into its first two channels. Files with more channels than these just lose the others.
void FoldToStereo(float** channels, int channel_count, int length)
{
    // By channel count: whether each channel goes left, right or to both.
    static constexpr std::array<std::string_view, 7> layouts = {"", "", "", "LBR", "LRLR", "LBRLR", "LBRLRB"};
    // The size test must come first, as it guards the index. With six channels, left sums channels
    // 0, 1, 3 and 5, and right sums 1, 2, 4 and 5.
    if (channel_count >= std::ssize(layouts) || layouts[channel_count].empty())
        return;
    for (int i = 0; i < length; ++i) {
        float left = 0;
        float right = 0;
        for (int channel = 0; channel < channel_count; ++channel) {
            const char side = layouts[channel_count][channel];
            left += side != 'R' ? channels[channel][i] : 0;
            right += side != 'L' ? channels[channel][i] : 0;
        }
        // Written only after both sums are complete, because these two channels are also inputs.
        channels[0][i] = left;
        channels[1][i] = right;
    }
}

} // namespace

bool oDV_OVDemuxer::TestDemux(oDV_Stream& stream)
{
    // The decoder opened here stays open, already past the headers, and Demux goes on from it.
    if (!OpenDecoder())
        return false;
    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    sample_rate = info.sample_rate;
    channel_count = info.channels;
    max_frame_size = info.max_frame_size;
    stream.audio_format = {sample_rate, output_bits, channel_count == 2};
    return true;
}

bool oDV_OVDemuxer::Init(oDV_Stream& /*stream*/, bool /*option*/)
{
    LOG_HEADING << "OGG Vorbis audio stream " << sample_rate << "hz 16bit " << channel_count << " channel(s).";
    LOG_HEADING << "    Max frame size = " << max_frame_size;
    // The buffer holds two channels of the longest frame: a max_frame_size of 1,024 allows 2,048
    // samples per channel, so 4,096 values.
    const size_t longest_frame = size_t{2} * max_frame_size;
    output.resize(2 * longest_frame);
    return true;
}

void oDV_OVDemuxer::Uninit()
{
    CloseDecoder();
    output = {};
}

bool oDV_OVDemuxer::OpenDecoder()
{
    CloseDecoder();
    Rewind();
    // The window's bytes belong to the old file position and must not be mixed with those read
    // next.
    held = 0;
    samples_to_skip = 0;
    TopUpWindow();
    if (!AreVorbisHeadersSafe(std::span(window).first(held)))
        return false;

    int used = 0;
    int error = 0;
    decoder = stb_vorbis_open_pushdata(window.data(), static_cast<int>(held), &used, &error, nullptr);
    // What follows the headers in the window is the first audio data, and stays for the next
    // decode.
    if (decoder)
        DropFromWindow(used);
    return decoder != nullptr;
}

void oDV_OVDemuxer::CloseDecoder()
{
    // Clearing the pointer lets this run again, as it does when the destructor follows Uninit;
    // stb_vorbis accepts null.
    stb_vorbis_close(std::exchange(decoder, nullptr));
}

void oDV_OVDemuxer::TopUpWindow()
{
    held += file.Read(window.data() + held, window_size - held);
}

void oDV_OVDemuxer::DropFromWindow(std::uint32_t bytes)
{
    // The bytes must not exceed those held, or the unsigned count would wrap. Dropping 4,000 of
    // 16,384 moves the remaining 12,384 to the front.
    held -= bytes;
    std::memmove(window.data(), window.data() + bytes, held);
}

std::optional<oDV_OVDemuxer::Frame> oDV_OVDemuxer::DecodeFrame()
{
    if (!decoder)
        return std::nullopt;
    Frame frame;
    const int used = stb_vorbis_decode_frame_pushdata(decoder, window.data(), static_cast<int>(held), nullptr,
                                                      &frame.channels, &frame.length);
    // The frame's samples lie in the decoder's own memory, so moving the window leaves them
    // intact.
    DropFromWindow(used);
    // Reading the error clears it. A search for a page that is not there sets none, and only stops using bytes.
    if (stb_vorbis_get_error(decoder) != VORBIS__no_error || (used == 0 && frame.length == 0))
        return std::nullopt;
    return frame;
}

std::optional<oDV_OVDemuxer::Frame> oDV_OVDemuxer::ReadFrame()
{
    TopUpWindow();
    return DecodeFrame();
}

bool oDV_OVDemuxer::Demux(oDV_Stream& stream)
{
    const std::optional<Frame> frame = ReadFrame();
    if (!frame)
        return true;
    // The skip applies to one frame only. If that frame is no longer than the skip, nothing is
    // delivered, and the false below makes the stream ask for another.
    const int skipped = std::exchange(samples_to_skip, 0);
    const int length = std::min(frame->length - skipped, static_cast<int>(output.size() / 2));
    if (length <= 0 || !stream.GetAudioOutput())
        return false;

    FoldToStereo(frame->channels, channel_count, frame->length);
    const float* left = frame->channels[0];
    // Mono plays its one channel on both sides.
    const float* right = frame->channels[channel_count > 1 ? 1 : 0];
    const std::span stereo = std::span(output).first(size_t{2} * length);
    console::InterleavePcm16(left + skipped, right + skipped, full_scale, stereo);
    stream.GetAudioOutput()->CacheFrame(reinterpret_cast<const std::uint8_t*>(stereo.data()), stereo.size_bytes(), 0);
    return false;
}

void oDV_OVDemuxer::Seek(oDV_Stream& /*stream*/, int milliseconds)
{
    // The product needs 64 bits: one minute at 48,000 Hz already gives 2,880,000,000 before the
    // division.
    const std::int64_t target = std::int64_t{sample_rate} * milliseconds / 1000;
    // A decoder that is merely flushed miscounts its first page, and would cut a short file's end in the wrong place.
    if (!decoder || target < shortest_seek || !DecodeUpTo(target, Approach(target)))
        OpenDecoder();
}

std::optional<std::int64_t> oDV_OVDemuxer::GetPosition() const
{
    const int position = stb_vorbis_get_sample_offset(decoder);
    return position >= 0 ? std::optional<std::int64_t>(position) : std::nullopt;
}

std::optional<std::int64_t> oDV_OVDemuxer::Probe(std::uint32_t offset)
{
    file.Seek(offset);
    held = 0;
    TopUpWindow();
    stb_vorbis_flush_pushdata(decoder);
    // The window is not refilled here, so a probe gives up if one window of data yields no
    // position. On success the decoder stands just behind the frame found, and ReadFrame can carry
    // on from there.
    while (const std::optional<Frame> frame = DecodeFrame())
        if (frame->length > 0 && GetPosition())
            return GetPosition();
    return std::nullopt;
}

std::int64_t oDV_OVDemuxer::Approach(std::int64_t target)
{
    // `low` is 0 or an offset that leads to the target or before it. One that leads nowhere counts as too far.
    std::uint32_t low = 0;
    std::uint32_t high = file.Size();
    while (high - low > 1) {
        // For a target of 480,000, a probe that lands from 456,001 to 480,000 is accepted. A later
        // one lowers the upper bound, an earlier one raises the lower.
        const std::uint32_t middle = low + (high - low) / 2;
        const std::optional<std::int64_t> position = Probe(middle);
        if (!position || *position > target)
            high = middle;
        else if (*position > target - close_enough)
            return *position;
        else
            low = middle;
    }

    // Pages of quiet sound can be longer than `close_enough`.
    if (const std::optional<std::int64_t> position = low > 0 ? Probe(low) : std::nullopt)
        return *position;
    // No probe led to a usable place, so decoding starts from the beginning, where the position is
    // known to be 0.
    OpenDecoder();
    return 0;
}

bool oDV_OVDemuxer::DecodeUpTo(std::int64_t target, std::optional<std::int64_t> position)
{
    while (const std::optional<Frame> frame = ReadFrame()) {
        if (position && target - *position < frame->length) {
            // The frame just read is already used up, so the skip falls on the next one. At
            // position 47,000 with a target of 48,000 and a frame of 1,024, it is 1,000. A
            // position already past the target gives 0.
            samples_to_skip = static_cast<int>(std::max<std::int64_t>(target - *position, 0));
            return true;
        }
        position = GetPosition();
    }
    return false;
}
