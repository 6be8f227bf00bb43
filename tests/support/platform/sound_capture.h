#pragma once

#include "support/platform/test_console.h"

#include <cstdint>
#include <vector>

using Samples = std::vector<std::int16_t>;

struct StereoSound {
    /// From interleaved, little-endian 16-bit samples.
    static StereoSound FromBytes(std::string_view bytes);

    Samples left;
    Samples right;
};

/// Reads a WAV file that the console has recorded.
StereoSound ReadRecording(const std::filesystem::path& path);

/// Listens to the console from its construction on.
class SoundCapture {
public:
    SoundCapture();

    /// Returns everything that was played.
    StereoSound Finish();

private:
    TemporaryFolder folder;
};

/// Sleeps through that many audio frames.
void PassAudioFrames(int count);
