#pragma once

#include "platform/ax/ax.h"
#include "platform/os/time.h"

/// A voice's block: its settings and its progress. Touch it only under an AXUpdateLock.
struct AXVoice {
    static constexpr int ratio_fraction_bits = 16;

    bool acquired = false;
    AXVoiceState state = AXVoiceState::Stopped;

    AXVoiceAddr addresses;
    bool ended = false; ///< The last sample has been read.
    AXAdpcm adpcm;
    AXAdpcmHistory loop_history;

    AXSrcType src_type = AXSrcType::None;
    uint32_t ratio = 0;    ///< 16.16.
    uint32_t fraction = 0; ///< How far the output is from the one neighbour to the other, out of 65,536.
    std::array<int16_t, 2> neighbours = {}; ///< The two source samples read last, in order.

    uint16_t envelope = 0;
    AXVoiceMix mix;
};

namespace console {

/// One frame of output: left, right, left and so on.
using AudioFrame = std::array<int16_t, size_t{2} * AX_SAMPLES_PER_FRAME>;

inline constexpr OSTime audio_frame_ticks = OS_TIMER_CLOCK * AX_SAMPLES_PER_FRAME / AX_SAMPLE_RATE;

/// Plays one frame of the voices that are running. Never allocates.
AudioFrame MixVoices(std::span<AXVoice> voices, uint16_t master_volume);

} // namespace console
