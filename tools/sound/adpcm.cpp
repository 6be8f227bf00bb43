/*
 * Compresses 16-bit samples into ADPCM frames, each a header byte followed by a nibble per sample,
 * behind a big-endian file header. `EncodeAdpcm` tries each predictor and shift for a frame and
 * keeps the pair with the least squared error. Every frame starts from the decoder history left by
 * the one before, so frames must be encoded in order. The file header is filled in last because it
 * copies bytes from finished frames.
 */
#include "sound/adpcm.h"

#include "audio/adpcm_sound.h"
#include "foundation/core/byte_order.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t frame_length = AX_ADPCM_FRAME_NIBBLES - AX_ADPCM_HEADER_NIBBLES;
constexpr size_t frame_size = AX_ADPCM_FRAME_NIBBLES / 2;
constexpr int largest_shift = 12;
constexpr int lowest_nibble = -8;
constexpr int highest_nibble = 7;

/// One set of predictors for every sound: none, a slow decay, and then resonances from low notes up to hiss.
constexpr std::array<std::array<int, 2>, 8> predictors = {{
    {0, 0},
    {1920, 0},
    {4064, -2024},
    {3968, -2000},
    {3680, -1900},
    {3136, -1760},
    {2048, -1600},
    {0, -1400},
}};

struct Frame {
    std::array<char, frame_size> bytes = {};
    std::array<std::int16_t, frame_length> heard = {}; ///< What the decoder will make of it.
    AXAdpcmHistory history;                            ///< After its last sample.
    std::int64_t error = 0;                            ///< The sum of squares.
};

// Takes at most `frame_length` samples. It predicts from decoded values, not from the input, so
// later nibbles can correct rounding losses instead of letting them add up. After a short last
// frame, the unused nibbles and `heard` values stay zero.
Frame EncodeFrameWith(std::span<const std::int16_t> samples, AXAdpcmHistory history, int pair, int shift)
{
    constexpr int half = 1 << (AX_ADPCM_FRACTION_BITS - 1);
    Frame frame;
    frame.bytes[0] = static_cast<char>(pair << 4 | shift);
    for (size_t i = 0; i < samples.size(); ++i) {
        const int weighted = predictors[pair][0] * history.last + predictors[pair][1] * history.before_last;
        const int predicted = (weighted + half) >> AX_ADPCM_FRACTION_BITS;
        // Adding half a step rounds to the nearest. A sample 100 above its prediction gives (100 +
        // 8) >> 4 = 6 at shift 4 and is heard 96 above; at shift 3 it would need 13 and is held at
        // 7.
        const int steps = (samples[i] - predicted + (1 << shift >> 1)) >> shift;
        const int nibble = std::clamp(steps, lowest_nibble, highest_nibble);
        frame.heard[i] = static_cast<std::int16_t>(std::clamp(predicted + nibble * (1 << shift), INT16_MIN, INT16_MAX));

        char& byte = frame.bytes[1 + i / 2];
        // The earlier sample takes the high half. The mask keeps a negative nibble's sign bits out
        // of it: -3 becomes 13.
        byte = static_cast<char>(byte | (nibble & 15) << (i % 2 == 0 ? 4 : 0));
        const std::int64_t miss = samples[i] - frame.heard[i];
        frame.error += miss * miss;
        history = {frame.heard[i], history.last};
    }
    frame.history = history;
    return frame;
}

/// Tries every predictor with every shift.
Frame EncodeFrame(std::span<const std::int16_t> samples, AXAdpcmHistory history)
{
    Frame best = {.error = INT64_MAX};
    for (int pair = 0; pair < std::ssize(predictors); ++pair) {
        for (int shift = 0; shift <= largest_shift; ++shift) {
            const Frame frame = EncodeFrameWith(samples, history, pair, shift);
            // On a tie, the earlier predictor and smaller shift stay.
            if (frame.error < best.error)
                best = frame;
        }
    }
    return best;
}

// Addresses count nibbles, frame headers included. With frames of 16 nibbles, 2 of them header,
// sample 15 is at 16 + 2 + 1 = 19.
std::uint32_t AddressOf(size_t sample)
{
    return sample / frame_length * AX_ADPCM_FRAME_NIBBLES + AX_ADPCM_HEADER_NIBBLES + sample % frame_length;
}

std::uint8_t GetFrameHeader(const std::string& file, size_t sample)
{
    return file[adpcm_header::size + sample / frame_length * frame_size];
}

// Needs at least one sample, because of `sample_count - 1`, and the first frame already in `file`.
// `WriteLoop` overwrites the loop address set here, so it must run afterwards.
void WriteHeader(std::string& file, size_t sample_count)
{
    StoreBig<std::uint32_t>(&file[adpcm_header::sample_count], sample_count);
    StoreBig<std::uint32_t>(&file[adpcm_header::nibble_count], AddressOf(sample_count - 1) + 1);
    StoreBig<std::uint32_t>(&file[adpcm_header::sample_rate], AX_SAMPLE_RATE);
    StoreBig<std::uint32_t>(&file[adpcm_header::loop_address], AddressOf(0));
    StoreBig<std::uint32_t>(&file[adpcm_header::end_address], AddressOf(sample_count - 1));
    StoreBig<std::uint32_t>(&file[adpcm_header::start_address], AddressOf(0));
    StoreBig<std::uint16_t>(&file[adpcm_header::start_frame_header], GetFrameHeader(file, 0));
    for (size_t i = 0; i < 2 * predictors.size(); ++i)
        StoreBig<std::int16_t>(&file[adpcm_header::coefficients + i * sizeof(std::int16_t)],
                               static_cast<std::int16_t>(predictors[i / 2][i % 2]));
}

// `start` must be below the sample count. The history holds the samples before it, latest first,
// as decoded. A start of 0 or 1 has fewer than two, and the slots left over stay zero.
void WriteLoop(std::string& file, size_t start, std::span<const std::int16_t> heard)
{
    StoreBig<std::uint16_t>(&file[adpcm_header::loop_flag], 1);
    StoreBig<std::uint32_t>(&file[adpcm_header::loop_address], AddressOf(start));
    StoreBig<std::uint16_t>(&file[adpcm_header::loop_frame_header], GetFrameHeader(file, start));
    for (size_t back = 0; back < 2 && back < start; ++back)
        StoreBig<std::int16_t>(&file[adpcm_header::loop_history + back * sizeof(std::int16_t)],
                               heard[start - 1 - back]);
}

} // namespace

std::string EncodeAdpcm(std::span<const std::int16_t> samples, std::optional<size_t> loop_start)
{
    std::string file(adpcm_header::size, '\0');
    std::vector<std::int16_t> heard;
    AXAdpcmHistory history;
    for (size_t first = 0; first < samples.size(); first += frame_length) {
        const Frame frame =
            EncodeFrame(samples.subspan(first, std::min(frame_length, samples.size() - first)), history);
        file.append(frame.bytes.begin(), frame.bytes.end());
        heard.insert(heard.end(), frame.heard.begin(), frame.heard.end());
        history = frame.history;
    }

    WriteHeader(file, samples.size());
    if (loop_start)
        WriteLoop(file, *loop_start, heard);
    return file;
}
