#pragma once

#include "foundation/core/nstring.h"
#include "foundation/core/weak_ref.h"
#include "foundation/io/file_data.h"

#include <cstdint>

class nEngine;

/// Sound data in whatever form the mixer plays.
struct nSample {
    /// The whole file, header first and big-endian as on the disc; empty when nothing was loaded.
    nFileData data;

    // Loading leaves these as they are: only the mixer looks into the header. So to scripts every sound lasts 0 ms.
    std::uint32_t length = 0; ///< In sample frames.
    std::uint32_t channels = 2;
    std::uint32_t rate = 48'000; ///< In hertz.
    std::uint8_t bits_per_sample = 16;
};

class nSampleIO {
public:
    /// Reads a file into MEM2, where the DSP can play it. One that is missing, unreadable or empty gives false and
    /// leaves `sample` as it was.
    static bool Load(nSample& sample, const char* path);
};

/// A sample that the mixer can play. It lives until its resource set is emptied.
class nSound final : public nSample, public nWeakTarget {
public:
    /// An empty sound that belongs to the engine's current resource set. A null name stands for "sd".
    static nSound* New(nEngine& engine, const char* name = nullptr);
    /// Releases the sound from the current mixer while its data is still there.
    ~nSound();
    nSound(const nSound&) = delete;
    nSound& operator=(const nSound&) = delete;

    nEngine& GetEngine() const { return engine; }

    /// Hands the sound to the current mixer.
    void Setup();

    nString name;
    nString file_name; ///< Where the data was found.

private:
    explicit nSound(nEngine& owner) : engine(owner) {}

    nEngine& engine;
};
