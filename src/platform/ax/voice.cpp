/*
 * Mixes one frame of sound from the running voices. MixVoices has Play produce each voice's
 * samples, either straight from the source or interpolated to another pitch, and adds them to two
 * float sums by volume. Both ways of playing pull from ReadSource, which reads PCM or decodes
 * ADPCM in runs and deals with loops and ends between them. Progress is kept in the voice itself,
 * so each frame goes on where the last one stopped.
 */
#include "platform/ax/voice.h"

#include "platform/ax/pcm.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t frame_length = AX_SAMPLES_PER_FRAME;
// Bounds the buffer in PlayInterpolated, which holds only while a voice's ratio is at most
// AX_MAX_RATIO.
constexpr size_t most_source_samples = frame_length * static_cast<size_t>(AX_MAX_RATIO);
constexpr uint32_t fraction_mask = (1u << AXVoice::ratio_fraction_bits) - 1;

using Samples = std::array<int16_t, frame_length>;
using Side = std::array<float, frame_length>;

/// How many samples from the current address on can be read in one go: up to the end address, and within `limit`.
size_t GetRunLength(const AXVoiceAddr& addresses, size_t limit, size_t wanted)
{
    const size_t current = addresses.current_address;
    if (current >= limit)
        return 0;
    // The end address is itself played, hence the + 1: from 10 with the end at 12, a run has 3
    // samples. A current address already past the end still yields one sample, after which
    // ReadSource sees the end as passed.
    const size_t last = std::max<size_t>(addresses.end_address, current);
    return std::min({wanted, limit - current, last - current + 1});
}

size_t ReadPcmRun(AXVoiceAddr& addresses, std::span<int16_t> output)
{
    // PCM addresses count samples, not bytes.
    const size_t count = GetRunLength(addresses, addresses.data.size() / sizeof(int16_t), output.size());
    if (count > 0)
        std::memcpy(output.data(), &addresses.data[addresses.current_address * sizeof(int16_t)],
                    count * sizeof(int16_t));
    addresses.current_address += count;
    return count;
}

/// Reads no further than the end of one frame. The predictor always comes from the frame itself, since a sound that is
/// made to loop at run time brings no loop context that could be trusted for it.
size_t ReadAdpcmRun(AXVoiceAddr& addresses, AXAdpcm& adpcm, std::span<int16_t> output)
{
    // ADPCM addresses count nibbles, headers included. One that points into a header moves on to
    // the frame's first sample.
    uint32_t& address = addresses.current_address;
    const uint32_t frame = address - address % AX_ADPCM_FRAME_NIBBLES;
    address = std::max(address, frame + AX_ADPCM_HEADER_NIBBLES);
    const size_t limit = std::min(addresses.data.size() * 2, size_t{frame} + AX_ADPCM_FRAME_NIBBLES);
    const size_t count = GetRunLength(addresses, limit, output.size());
    if (count == 0)
        return 0;

    // The low four bits are the shift and the three bits above the high nibble's top bit's place
    // pick the coefficient pair: 0x25 gives a shift of 5 and pair 2, which is coefficients 4 and
    // 5.
    const auto header = std::to_integer<size_t>(addresses.data[frame / 2]);
    const size_t pair = header >> 4 & 7;
    const int64_t last_weight = adpcm.coefficients[2 * pair];
    const int64_t before_last_weight = adpcm.coefficients[2 * pair + 1];
    const int64_t step = int64_t{1} << ((header & 15) + AX_ADPCM_FRACTION_BITS);
    constexpr int64_t half = 1 << (AX_ADPCM_FRACTION_BITS - 1);

    int64_t last = adpcm.history.last;
    int64_t before_last = adpcm.history.before_last;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = address + i;
        const int byte = std::to_integer<int>(addresses.data[at / 2]);
        // An even address is the high nibble. The cast and the shift back extend its sign: byte
        // 0xF3 gives -1 at an even address and 3 at an odd one.
        const int nibble = static_cast<int8_t>(byte << (at % 2 * 4)) >> 4;
        const int64_t sum = nibble * step + half + before_last_weight * before_last + last_weight * last;
        before_last = last;
        last = std::clamp<int64_t>(sum >> AX_ADPCM_FRACTION_BITS, INT16_MIN, INT16_MAX);
        output[i] = static_cast<int16_t>(last);
    }
    // Each sample is predicted from the two before it, so the next run needs these to go on.
    adpcm.history = {static_cast<int16_t>(last), static_cast<int16_t>(before_last)};
    address += count;
    return count;
}

void PassEnd(AXVoice& voice)
{
    AXVoiceAddr& addresses = voice.addresses;
    voice.ended = !addresses.loop;
    addresses.current_address = addresses.loop ? addresses.loop_address : addresses.end_address;
    // The decoder must have the two samples that belong before the loop address, not those before
    // the end.
    if (addresses.loop)
        voice.adpcm.history = voice.loop_history;
}

/// Returns how many source samples there were.
size_t ReadSource(AXVoice& voice, std::span<int16_t> output)
{
    AXVoiceAddr& addresses = voice.addresses;
    size_t done = 0;
    // A loop shorter than the output wraps as often as it takes to fill it.
    while (done < output.size() && !voice.ended) {
        const std::span<int16_t> rest = output.subspan(done);
        const size_t count = addresses.format == AXFormat::Pcm16 ? ReadPcmRun(addresses, rest)
                                                                 : ReadAdpcmRun(addresses, voice.adpcm, rest);
        done += count;
        // The output still has room here, so an empty run means that the data stops before the end
        // address. This ends even a looping voice, which could otherwise spin here forever.
        if (count == 0)
            voice.ended = true;
        else if (addresses.current_address > addresses.end_address)
            PassEnd(voice);
    }
    return done;
}

void PlayUnconverted(AXVoice& voice, Samples& output)
{
    // Play passes in zeros, so whatever the source does not fill stays silent.
    ReadSource(voice, output);
    // So that a change of pitch goes on from here without a click.
    voice.neighbours = {output[frame_length - 2], output[frame_length - 1]};
}

void PlayInterpolated(AXVoice& voice, Samples& output)
{
    constexpr int bits = AXVoice::ratio_fraction_bits;
    // Whole source samples passed in this frame. Over 4 outputs, a ratio of 1.5 from a fraction of
    // 0.5 reaches 6.5, so 6 are read and 0.5 is carried over.
    const size_t wanted = (voice.fraction + voice.ratio * frame_length) >> bits;
    std::array<int16_t, 2 + most_source_samples> source; // Left as it is: only what is written below is read.
    std::copy(voice.neighbours.begin(), voice.neighbours.end(), source.begin());
    const std::span<int16_t> fresh = std::span(source).subspan(2, wanted);
    std::fill(fresh.begin() + static_cast<ptrdiff_t>(ReadSource(voice, fresh)), fresh.end(), 0);

    uint32_t position = voice.fraction;
    for (int16_t& sample : output) {
        position += voice.ratio;
        // Positions count from the older neighbour. With ratio 1.5 and fraction 0, the first
        // output lies midway between source[1] and source[2]: 100 and 200 give 150. The product
        // can exceed 32 bits, hence int64_t.
        const int64_t from = source[position >> bits];
        const int64_t to = source[(position >> bits) + 1];
        sample = static_cast<int16_t>(from + ((to - from) * (position & fraction_mask) >> bits));
    }
    voice.fraction = position & fraction_mask;
    // The last position lies between these two, so the next frame starts there with only the
    // fraction left.
    voice.neighbours = {source[wanted], source[wanted + 1]};
}

/// The voice's next frame, which is silent from where the voice ends.
Samples Play(AXVoice& voice)
{
    Samples samples = {};
    if (voice.src_type == AXSrcType::None)
        PlayUnconverted(voice, samples);
    else if (!voice.ended)
        PlayInterpolated(voice, samples);
    if (voice.ended)
        voice.state = AXVoiceState::Stopped;
    return samples;
}

void AddTo(Side& side, const Samples& samples, float gain)
{
    if (gain == 0)
        return;
    for (size_t i = 0; i < frame_length; ++i)
        side[i] += static_cast<float>(samples[i]) * gain;
}

float Gain(uint16_t level, uint16_t unity)
{
    return static_cast<float>(level) / static_cast<float>(unity);
}

} // namespace

console::AudioFrame console::MixVoices(std::span<AXVoice> voices, uint16_t master_volume)
{
    Side left = {};
    Side right = {};
    for (AXVoice& voice : voices) {
        if (voice.state != AXVoiceState::Running)
            continue;
        // Comes before the gains, so a muted voice also advances and can end.
        const Samples samples = Play(voice);
        const float gain = Gain(voice.envelope, AX_VOLUME_UNITY) * Gain(master_volume, AX_VOLUME_UNITY);
        AddTo(left, samples, gain * Gain(voice.mix.left, AX_MIX_UNITY));
        AddTo(right, samples, gain * Gain(voice.mix.right, AX_MIX_UNITY));
    }

    AudioFrame frame;
    InterleavePcm16(left.data(), right.data(), 1, frame);
    return frame;
}
