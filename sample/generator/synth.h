#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

/// The mixer plays everything at this rate, whatever a file says.
constexpr int sample_rate = 32'000;

/// Mono samples, nominally -1 to 1.
using Wave = std::vector<float>;

/// Samples a function of the time in seconds. The first and last few milliseconds are faded, so that nothing clicks.
Wave Render(float seconds, const std::function<float(float time)>& signal);
/// Adds `sound` to `track` from `start` seconds on. What passes the end comes in at the start, as a loop needs.
void MixInto(Wave& track, const Wave& sound, float start, float gain = 1);
/// As 16-bit samples whose largest is `peak` of full scale.
std::vector<std::int16_t> Quantise(std::span<const float> wave, float peak);

/// A sine with a period of 1.
float Sine(float cycles);
/// White noise, dulled: `brightness` runs from nearly 0 to 1. The same on every call.
Wave Noise(float seconds, float brightness);

// Instruments. A key counts semitones, with middle C at 60.

Wave Marimba(int key);
Wave Bell(int key);
Wave Bass(int key, float seconds);
Wave Flute(int key, float seconds);
/// A sine that slides between two frequencies and dies away: a drum when it falls, a chirp when it rises.
Wave Slide(float from_hertz, float to_hertz, float seconds);
/// A burst of noise.
Wave Hiss(float seconds, float brightness);
