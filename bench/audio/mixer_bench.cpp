/*
 * Measures the processor cost of mixing, once for many ADPCM voices at odd pitches and once for a
 * compressed stream. The voices are set against the length of sound played. The stream is set
 * against stb_vorbis decoding the same bytes, which leaves the overhead of files, buffers and
 * mixing.
 */
#include "budget.h"
#include "sound/adpcm.h"
#include "support/audio/sound_files.h"
#include "support/audio/test_mixer.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <random>

namespace {

/// A tone under noise, which takes about as many bits as real music does.
Samples NoisyMusic(int seconds, unsigned channels)
{
    Samples samples = Music(size_t{AX_SAMPLE_RATE} * seconds, channels);
    // The fixed seed gives the same noise on each run, so figures stay comparable.
    std::minstd_rand random(1);
    for (std::int16_t& sample : samples)
        sample = static_cast<std::int16_t>(sample + static_cast<int>(random() % 4000) - 2000);
    return samples;
}

void DecodeBare(const std::string& file)
{
    stb_vorbis* decoder = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(file.data()),
                                                 static_cast<int>(file.size()), nullptr, nullptr);
    // Room for 4096 stereo samples, the most that one Vorbis frame yields.
    std::array<short, 8192> pcm;
    while (stb_vorbis_get_frame_short_interleaved(decoder, 2, pcm.data(), pcm.size()) > 0)
        benchmark::DoNotOptimize(pcm);
    stb_vorbis_close(decoder);
}

} // namespace

BUDGET(ResampledVoices, "64 resampled ADPCM voices", AtMost(3, "% of real time"))
{
    const TestConsole console;
    TestMixer test;
    nSound* sound = test.NewSound(EncodeAdpcm(NoisyMusic(1, 1), 0));
    for (int channel = 0; channel < MixerMaxChannel; ++channel) {
        // Channel 27 gets 0.997 and channel 28 gets 1.008, so no voice sits at exactly 1, where
        // there would be nothing to resample.
        test.mixer.SetChannelPitch(channel, 0.7f + 0.011f * static_cast<float>(channel));
        test.mixer.StartChannel(channel, sound);
    }
    constexpr int seconds = 3;
    // Spending 0.09 s on 3 s of sound gives 3.
    return 100 * Seconds([&] { test.Play(seconds * 1000); }) / seconds;
}

BUDGET(StreamChain, "A stream, from file to mix", AtMost(1.5, "x bare decoding"))
{
    constexpr int seconds = 30;
    const std::string file = EncodeOgg(NoisyMusic(seconds, 2), 2, 5);
    const TestConsole console;
    TestMixer test;
    test.files.Put("a.ogg", file);
    const double chain = Seconds([&] {
        test.mixer.StartChannelStream(0, "a.ogg");
        test.Play(seconds * 1000);
    });
    return chain / Seconds([&] { DecodeBare(file); });
}
