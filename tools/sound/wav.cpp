/*
 * Builds a WAV file in memory by putting a ready-made header before the samples, which are stored
 * little-endian whatever the byte order of the machine running it.
 */
#include "sound/wav.h"

#include "foundation/core/byte_order.h"
#include "platform/ax/pcm.h"

std::string EncodeWav(std::span<const std::int16_t> samples, unsigned channels, unsigned sample_rate)
{
    const console::WavHeader header = console::MakeWavHeader(sample_rate, channels, samples.size_bytes());
    std::string file(header.begin(), header.end());
    file.resize(header.size() + samples.size_bytes());
    for (size_t i = 0; i < samples.size(); ++i)
        StoreLittle<std::int16_t>(&file[header.size() + i * sizeof(std::int16_t)], samples[i]);
    return file;
}
