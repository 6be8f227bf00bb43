#include "platform/ax/pcm.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace console {
namespace {

/// Has no branch and no conversion, so that loops over it are vectorised. NaN gives one of the limits.
int16_t ToPcm16(float value)
{
    // Floats near this one are whole numbers a unit apart, so the sum is rounded, and its bits count on from these.
    constexpr float bias = 0x1.8p23f;
    constexpr auto zero = std::bit_cast<int32_t>(bias);
    const auto biased = std::bit_cast<int32_t>(value + bias);
    return static_cast<int16_t>(std::min(std::max(biased, zero + INT16_MIN), zero + INT16_MAX) - zero);
}

} // namespace

void InterleavePcm16(const float* left, const float* right, float scale, std::span<int16_t> stereo)
{
    const auto convert = [&](size_t i) {
        stereo[2 * i] = ToPcm16(left[i] * scale);
        stereo[2 * i + 1] = ToPcm16(right[i] * scale);
    };
    // The compiler vectorises only loops of a fixed length.
    constexpr size_t batch = 16;
    const size_t length = stereo.size() / 2;
    size_t done = 0;
    for (; done + batch <= length; done += batch)
        for (size_t i = 0; i < batch; ++i)
            convert(done + i);
    for (; done < length; ++done)
        convert(done);
}

WavHeader MakeWavHeader(uint32_t sample_rate, uint32_t channels, uint32_t data_size)
{
    constexpr uint32_t chunk_header_size = 8;
    constexpr uint32_t format_size = 16;
    constexpr uint32_t integer_pcm = 1;
    constexpr uint32_t sample_size = sizeof(int16_t);

    WavHeader header = {};
    auto* next = header.data();
    const auto text = [&](std::string_view letters) { next = std::copy(letters.begin(), letters.end(), next); };
    const auto number = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            *next++ = static_cast<uint8_t>(value >> (8 * i));
    };
    text("RIFF");
    number(header.size() - chunk_header_size + data_size, 4);
    text("WAVEfmt ");
    number(format_size, 4);
    number(integer_pcm, 2);
    number(channels, 2);
    number(sample_rate, 4);
    number(sample_rate * channels * sample_size, 4);
    number(channels * sample_size, 2);
    number(8 * sample_size, 2);
    text("data");
    number(data_size, 4);
    return header;
}

} // namespace console
