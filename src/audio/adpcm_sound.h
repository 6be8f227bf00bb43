#pragma once

#include "platform/ax/ax.h"

#include <optional>

/// The layout of a sound file's header, which is big-endian: offsets in bytes. The ADPCM frames follow it, and its
/// addresses count their nibbles.
namespace adpcm_header {

inline constexpr size_t sample_count = 0x00;       ///< 32 bits.
inline constexpr size_t nibble_count = 0x04;       ///< 32 bits.
inline constexpr size_t sample_rate = 0x08;        ///< 32 bits, in hertz.
inline constexpr size_t loop_flag = 0x0C;          ///< 16 bits.
inline constexpr size_t format = 0x0E;             ///< 16 bits: an AXFormat.
inline constexpr size_t loop_address = 0x10;       ///< 32 bits.
inline constexpr size_t end_address = 0x14;        ///< 32 bits.
inline constexpr size_t start_address = 0x18;      ///< 32 bits.
inline constexpr size_t coefficients = 0x1C;       ///< 16 x 16 bits.
inline constexpr size_t start_frame_header = 0x3E; ///< 16 bits: a copy of that frame's first byte.
inline constexpr size_t start_history = 0x40;      ///< 2 x 16 bits.
inline constexpr size_t loop_frame_header = 0x44;  ///< 16 bits.
inline constexpr size_t loop_history = 0x46;       ///< 2 x 16 bits.
inline constexpr size_t size = 0x60;

} // namespace adpcm_header

/// What a voice needs in order to play a sound file. It points into the file.
struct AdpcmSound {
    /// Nothing when the header is cut short, names another format or points outside the file.
    static std::optional<AdpcmSound> Read(std::span<const std::byte> file);

    AXVoiceAddr addresses;
    AXAdpcm adpcm;
    AXAdpcmHistory loop_history;
};
