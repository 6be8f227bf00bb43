/*
 * Makes sounds as waves of floats, out of sines and filtered noise. Each instrument turns its key
 * into a frequency and hands Render a function of time, which Render samples and fades at both
 * ends. Pitch effects are made by changing the phase, counted in cycles, that goes into Sine.
 * MixInto combines finished waves, and Quantise comes last, as it scales by the loudest sample.
 */
#include "synth.h"

#include "foundation/math/math.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

std::size_t SampleCount(float seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * sample_rate));
}

float Hertz(int key)
{
    // Key 69 is 440 Hz and 12 keys double it, so key 60 gives about 261.6 Hz.
    return 440 * std::exp2(static_cast<float>(key - 69) / 12);
}

} // namespace

Wave Render(float seconds, const std::function<float(float time)>& signal)
{
    constexpr float attack = 0.002f;
    constexpr float release = 0.02f;
    Wave wave(SampleCount(seconds));
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const float time = static_cast<float>(i) / sample_rate;
        // The fades last 64 samples at the start and 640 at the end. The signal is called once per
        // sample, in order, which Hiss relies on.
        wave[i] = signal(time) * std::min({time / attack, (seconds - time) / release, 1.0f});
    }
    return wave;
}

void MixInto(Wave& track, const Wave& sound, float start, float gain)
{
    // The track must not be empty. In a track of 32000 samples, a start of 1.5 s is 48000, which
    // wraps to 16000.
    std::size_t position = SampleCount(start) % track.size();
    for (const float sample : sound) {
        track[position] += gain * sample;
        if (++position == track.size())
            position = 0;
    }
}

std::vector<std::int16_t> Quantise(std::span<const float> wave, float peak)
{
    const auto [low, high] = std::minmax_element(wave.begin(), wave.end());
    // Mixed layers may pass 1, so the largest swing either way sets the scale: with samples from
    // -1.6 to 1.2 and a peak of 0.8, -1.6 becomes -26213. The wave must be neither empty nor
    // silent, or there is nothing to divide by.
    const float scale = peak * INT16_MAX / std::max(-*low, *high);
    std::vector<std::int16_t> samples(wave.size());
    std::transform(wave.begin(), wave.end(), samples.begin(),
                   [&](float sample) { return static_cast<std::int16_t>(sample * scale); });
    return samples;
}

float Sine(float cycles)
{
    // Whole cycles are dropped before the multiplication, as a float loses precision in a large
    // angle. A phase of -0.25 becomes 0.75.
    return std::sin(2 * nMath::pi * (cycles - std::floor(cycles)));
}

Wave Noise(float seconds, float brightness)
{
    // The generator starts from its default seed each time, so the generated files do not change
    // between runs.
    std::minstd_rand random;
    Wave wave(SampleCount(seconds));
    float first_stage = 0;
    float second_stage = 0;
    for (float& sample : wave) {
        const float white = 2 * static_cast<float>(random()) / static_cast<float>(std::minstd_rand::max()) - 1;
        // Two low-pass filters in a row: each moves by the share `brightness` towards its input,
        // so 1 lets the white noise through unchanged.
        first_stage = nMath::Lerp(first_stage, white, brightness);
        sample = second_stage = nMath::Lerp(second_stage, first_stage, brightness);
    }
    return wave;
}

Wave Marimba(int key)
{
    const float hertz = Hertz(key);
    return Render(0.6f, [&](float t) {
        // The overtone dies first: after 0.1 s it is down to 5% of its start, the key's own tone
        // to 50%.
        return Sine(hertz * t) * std::exp(-7 * t) + 0.35f * Sine(4 * hertz * t) * std::exp(-30 * t);
    });
}

Wave Bell(int key)
{
    const float hertz = Hertz(key);
    return Render(0.8f, [&](float t) {
        // The inner sine bends the phase and adds overtones. It fades faster than the whole, so
        // the tone ends purer than it began.
        return Sine(hertz * t + 0.16f * Sine(3 * hertz * t) * std::exp(-9 * t)) * std::exp(-6 * t);
    });
}

Wave Bass(int key, float seconds)
{
    const float hertz = Hertz(key);
    return Render(seconds, [&](float t) {
        return Sine(hertz * t + 0.25f * Sine(hertz * t) * std::exp(-5 * t)) * std::exp(-2.5f * t);
    });
}

Wave Flute(int key, float seconds)
{
    const float hertz = Hertz(key);
    return Render(seconds, [&](float t) {
        // The depth grows with the frequency, so the vibrato is about 0.7% of the pitch at any
        // key. It takes a third of a second to reach that.
        const float vibrato = 0.0002f * hertz * Sine(5.5f * t) * std::min(3 * t, 1.0f);
        const float cycles = hertz * t + vibrato;
        const float breath = std::min({t / 0.03f, (seconds - t) / 0.08f, 1.0f}) * std::exp(-0.7f * t);
        return (Sine(cycles) + 0.25f * Sine(2 * cycles) + 0.12f * Sine(3 * cycles)) * breath;
    });
}

Wave Slide(float from_hertz, float to_hertz, float seconds)
{
    // The frequency changes by equal ratios in equal times, and the phase below is its integral.
    // From 280 to 700 Hz it passes 443 Hz halfway. Both must be positive and they must differ, as
    // a rate of 0 would give 0 / 0.
    const float rate = std::log(to_hertz / from_hertz) / seconds;
    return Render(seconds, [&](float t) { return Sine(from_hertz * std::expm1(rate * t) / rate) * (1 - t / seconds); });
}

Wave Hiss(float seconds, float brightness)
{
    const Wave noise = Noise(seconds, brightness);
    // Noise and Render get their sample count from the same `seconds`, so the iterator takes one
    // step per sample and stays within the noise.
    return Render(seconds,
                  [&, sample = noise.begin()](float t) mutable { return *sample++ * std::exp(-5 * t / seconds); });
}
