/*
 * Makes test sounds by formula and converts sounds to and from Ogg Vorbis with the command-line
 * tools `oggenc` and `oggdec`. Both conversions go through Filter, which trades files with the
 * tool in a temporary folder, so the tools must be installed where the tests run.
 */
#include "support/audio/sound_files.h"

#include "foundation/core/byte_order.h"
#include "sound/wav.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr double turn = 2 * std::numbers::pi;

/// Runs a command that turns the file `in` into the file `out`.
std::string Filter(const std::string& command, std::string_view input)
{
    const TemporaryFolder folder;
    WriteHostFile(folder.GetPath() / "in", input);
    // A missing tool or a failed conversion ends the whole test program here, so callers need no
    // error path.
    if (std::system(("cd '" + folder.GetPath().string() + "' && " + command).c_str()) != 0)
        std::abort();
    return ReadHostFile(folder.GetPath() / "out");
}

} // namespace

Samples Sine(double hertz, size_t length, double amplitude)
{
    Samples samples(length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(turn * hertz * double(i) / 32'000)));
    return samples;
}

Samples Music(size_t length, unsigned channels, unsigned sample_rate)
{
    Samples samples;
    for (size_t i = 0; i < length; ++i) {
        const double time = double(i) / sample_rate;
        // Ten samples in each 9001, first 8991 to 9000. Tone and click together peak at 24,000,
        // which fits in 16 bits.
        const double click = i % 9001 > 8990 ? 15'000 : 0;
        for (unsigned channel = 0; channel < channels; ++channel) {
            // The factor 7 * time makes the pitch rise by 14 Hz a second: channel 0 starts at 300
            // Hz and is at 328 Hz after two seconds.
            const double tone = 9000 * std::cos(turn * (300 + 170 * channel + 7 * time) * time);
            samples.push_back(static_cast<std::int16_t>(tone + click));
        }
    }
    return samples;
}

std::string EncodeOgg(const Samples& samples, unsigned channels, int quality, unsigned sample_rate)
{
    // The fixed serial number replaces a random one, so equal input gives equal files.
    return Filter("oggenc --quiet --serial 1 --quality=" + std::to_string(quality) + " -o out in",
                  EncodeWav(samples, channels, sample_rate));
}

StereoSound DecodeOgg(const std::string& file, unsigned channels)
{
    const std::string bytes = Filter("oggdec --quiet --raw -o out in", file);
    if (channels == 2)
        return StereoSound::FromBytes(bytes);
    Samples mono;
    for (size_t at = 0; at < bytes.size(); at += sizeof(std::int16_t))
        mono.push_back(LoadLittle<std::int16_t>(&bytes[at]));
    return {mono, mono};
}
