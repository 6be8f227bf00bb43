#pragma once

#include "audio/stream/odv_demuxer.h"

#include <array>
#include <optional>
#include <vector>

struct stb_vorbis;

/// Decodes Ogg Vorbis with any number of channels, straight to 16-bit stereo.
class oDV_OVDemuxer final : public oDV_Demuxer {
public:
    using oDV_Demuxer::oDV_Demuxer;
    ~oDV_OVDemuxer() override { Uninit(); }

    const char* GetName() const override { return "OGG Vorbis stream demuxer"; }
    /// Refuses a file whose headers do not fit into its first 16 KiB.
    bool TestDemux(oDV_Stream& stream) override;
    bool Init(oDV_Stream& stream, bool option) override;
    void Uninit() override;
    bool Demux(oDV_Stream& stream) override;

    /// Lands about one frame late, and loop positions may be tuned to that. A time in the first 1,024 samples, before
    /// the start or past the end goes to the very start.
    void Seek(oDV_Stream& stream, int milliseconds) override;

private:
    static constexpr std::uint32_t window_size = 16'384;

    /// Samples in the decoder's memory, valid until it decodes again.
    struct Frame {
        float** channels = nullptr;
        int length = 0;
    };

    /// Starts a fresh decoder at the start of the file.
    bool OpenDecoder();
    void CloseDecoder();
    void TopUpWindow();
    void DropFromWindow(std::uint32_t bytes);
    /// Decodes from what the window holds. A frame may be empty. Nothing when the decoder cannot go on.
    std::optional<Frame> DecodeFrame();
    std::optional<Frame> ReadFrame();
    /// The number of the sample that comes next, if the decoder knows it.
    std::optional<std::int64_t> GetPosition() const;

    /// Starts decoding at the first page after `offset`, and returns the position that this leads to.
    std::optional<std::int64_t> Probe(std::uint32_t offset);
    /// Leaves the decoder at or before `target`, as close as a bisection of the file gets, and returns where.
    std::int64_t Approach(std::int64_t target);
    /// False when the file ends first.
    bool DecodeUpTo(std::int64_t target, std::optional<std::int64_t> position);

    stb_vorbis* decoder = nullptr; ///< Owned.
    unsigned sample_rate = 0;
    int channel_count = 0;
    int max_frame_size = 0; ///< Half a long block, in samples. A frame can be up to twice as long.

    std::array<std::uint8_t, window_size> window = {};
    std::uint32_t held = 0; ///< Bytes at the front of the window that the decoder has yet to use.
    std::vector<std::int16_t> output;
    int samples_to_skip = 0;
};
