#pragma once

#include "support/platform/sound_capture.h"

/// A sine at 32,000 samples a second.
Samples Sine(double hertz, size_t length, double amplitude = 16'000);

/// Interleaved channels, each with a rising tone of its own and a click now and then, which makes an encoder change
/// between long and short blocks. No two stretches of it are alike.
Samples Music(size_t length, unsigned channels, unsigned sample_rate = 32'000);

/// An Ogg Vorbis file made by `oggenc`, whose qualities run from -1 to 10.
std::string EncodeOgg(const Samples& samples, unsigned channels, int quality = 3, unsigned sample_rate = 32'000);

/// What `oggdec` makes of a mono or stereo file.
StereoSound DecodeOgg(const std::string& file, unsigned channels);
