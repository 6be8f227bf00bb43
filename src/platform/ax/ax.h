#pragma once

// The voice engine. Its DSP plays voices from the caller's memory, which must stay until the voice is freed. With a
// sound device the DSP is a host thread of its own; without one, the console's clock drives it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int AX_SAMPLE_RATE = 32'000;
inline constexpr int AX_SAMPLES_PER_FRAME = 96;
inline constexpr int AX_MAX_VOICES = 96;

/// The master and envelope volume that changes nothing.
inline constexpr uint16_t AX_VOLUME_UNITY = 0x8000;
/// The mix level that changes nothing.
inline constexpr uint16_t AX_MIX_UNITY = 0xFFFF;
/// In source samples per output sample. It bounds what one voice can cost.
inline constexpr float AX_MAX_RATIO = 64;

/// An ADPCM frame is a byte that holds a coefficient pair's index (bits 4 to 6) and a shift (bits 0 to 3), and then a
/// signed nibble for each sample, high nibble first.
inline constexpr uint32_t AX_ADPCM_FRAME_NIBBLES = 16;
inline constexpr uint32_t AX_ADPCM_HEADER_NIBBLES = 2;
/// The fractional bits of an ADPCM coefficient.
inline constexpr int AX_ADPCM_FRACTION_BITS = 11;

enum class AXFormat : uint16_t {
    Adpcm = 0,  ///< Addresses count nibbles, those of the frame headers included: the first sample is at 2.
    Pcm16 = 10, ///< In the host's byte order. Addresses count samples.
};

enum class AXVoiceState : uint8_t { Stopped, Running };

enum class AXSrcType : uint8_t {
    None,   ///< One source sample per output sample, whatever the ratio.
    Linear, ///< Steps by the ratio, and interpolates.
};

/// What a voice plays. An address outside `data` stops it.
struct AXVoiceAddr {
    std::span<const std::byte> data;
    AXFormat format = AXFormat::Adpcm;
    bool loop = false;
    uint32_t loop_address = 0;
    uint32_t end_address = 0; ///< Of the last sample played.
    uint32_t current_address = 0;
};

/// The two samples before an address, from which the next is predicted.
struct AXAdpcmHistory {
    int16_t last = 0;
    int16_t before_last = 0;
};

struct AXAdpcm {
    std::array<int16_t, 16> coefficients = {}; ///< Eight pairs: the weights of `last` and of `before_last`.
    AXAdpcmHistory history;
};

struct AXVoiceMix {
    uint16_t left = 0;
    uint16_t right = 0;
};

struct AXVoice;

/// Does nothing: AX opens the sound device.
inline void AIInit(void* /*stack*/) {}

/// Starts the DSP with `voice_count` free voices and the master volume at unity. The work block goes unused.
void AXInitSpecifyMem(int voice_count, void* work_block);

/// Stops the DSP, frees every voice and forgets the callback. Does nothing when AX is not running.
void AXQuit();

/// Has `callback` called with `user`, as an interrupt, after each audio frame. Null for none.
void AXRegisterCallback(void (*callback)(void* user), void* user);

void AXSetMasterVolume(uint16_t volume);
uint16_t AXGetMasterVolume();

/// A stopped voice with every setting at zero. Null when none is free, or AX is not running.
AXVoice* AXAcquireVoice();

/// Silences the voice at once. The DSP no longer reads its data.
void AXFreeVoice(AXVoice* voice);

/// Stopping keeps the position and the decoder's history. A voice stops by itself at its end unless it loops, and
/// stays there until it is given new addresses.
void AXSetVoiceState(AXVoice* voice, AXVoiceState state);
AXVoiceState AXGetVoiceState(const AXVoice* voice);

void AXSetVoiceAddr(AXVoice* voice, const AXVoiceAddr& addresses);
void AXSetVoiceLoop(AXVoice* voice, bool loop);
/// Where the voice reads next.
uint32_t AXGetVoiceCurrentAddr(const AXVoice* voice);

void AXSetVoiceAdpcm(AXVoice* voice, const AXAdpcm& adpcm);
/// The history that the decoder takes on at each jump to the loop address.
void AXSetVoiceAdpcmLoop(AXVoice* voice, AXAdpcmHistory history);

void AXSetVoiceSrcType(AXVoice* voice, AXSrcType type);
/// Limited to 0..AX_MAX_RATIO; NaN counts as 0.
void AXSetVoiceSrcRatio(AXVoice* voice, float ratio);

/// The volume of the voice's envelope.
void AXSetVoiceVe(AXVoice* voice, uint16_t volume);
void AXSetVoiceMix(AXVoice* voice, AXVoiceMix mix);

/// The DSP waits while one of these lives, so that several changes take effect at the same sample. It may nest. Be
/// brief, and make no console calls meanwhile but those for voices: another console thread would share the lock.
class AXUpdateLock {
public:
    AXUpdateLock();
    AXUpdateLock(const AXUpdateLock&) = delete;
    AXUpdateLock& operator=(const AXUpdateLock&) = delete;
    ~AXUpdateLock();
};
