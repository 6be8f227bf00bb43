// The theme: sixteen bars in C major that loop without a seam.

#include "assets.h"
#include "sound/wav.h"
#include "synth.h"

#include <array>
#include <map>

namespace {

constexpr int steps_per_bar = 8;
constexpr float step_seconds = 0.25f;
/// How late every second step comes, in steps.
constexpr float swing = 0.16f;

// Neither value is a key. Both start no note, but only `hold` lengthens the note before it.
constexpr int rest = 0;
constexpr int hold = -1;

// Keys are numbered in semitones, with middle C at 60. The chords below are inverted where needed
// to keep `keys` between 59 and 69, so the accompaniment moves little from chord to chord.
struct Chord {
    int bass;
    std::array<int, 3> keys;
};

constexpr Chord c_major{36, {60, 64, 67}};
constexpr Chord d_minor{38, {62, 65, 69}};
constexpr Chord e_minor{40, {59, 64, 67}};
constexpr Chord f_major{41, {60, 65, 69}};
constexpr Chord f_minor{41, {60, 65, 68}};
constexpr Chord g_major{43, {59, 62, 67}};
constexpr Chord a_minor{45, {60, 64, 69}};

struct Bar {
    Chord chord;
    std::array<int, steps_per_bar> melody;
};

constexpr Bar score[] = {
    {c_major, {76, rest, 79, 76, 84, hold, 79, rest}},   {e_minor, {83, hold, 79, 76, rest, 79, hold, rest}},
    {f_major, {81, rest, 84, 81, 77, hold, 81, 84}},     {g_major, {83, hold, 81, 79, hold, hold, rest, 74}},
    {c_major, {76, rest, 79, 76, 84, hold, 86, 88}},     {a_minor, {hold, hold, 84, 81, rest, 76, 79, 81}},
    {d_minor, {77, hold, 81, 77, 74, hold, 76, 77}},     {g_major, {79, hold, hold, hold, rest, 79, 81, 83}},
    {f_major, {84, hold, hold, 81, hold, hold, 77, 81}}, {g_major, {86, hold, hold, 83, hold, hold, 79, 83}},
    {e_minor, {88, hold, 86, 83, hold, 79, 81, 83}},     {a_minor, {84, hold, 83, 81, hold, hold, rest, 76}},
    {f_major, {77, 81, 84, 88, hold, 86, 84, hold}},     {f_minor, {80, hold, 84, 86, hold, 84, 80, hold}},
    {c_major, {79, hold, 76, 79, 84, hold, hold, rest}}, {g_major, {74, rest, 79, rest, 77, 76, 74, rest}},
};

// Mixes every note into two buffers that have their full length from the start. Bars can therefore
// be played in any order, but `Interleaved` has to come after the last.
class Band {
public:
    void Play(const Bar& bar, int first_step, bool is_chorus)
    {
        PlayMelody(bar, first_step, is_chorus);
        PlayChord(bar.chord, first_step);
        PlayDrums(first_step);
    }

    /// Left and right, sample by sample.
    Wave Interleaved() const
    {
        Wave stereo;
        for (std::size_t i = 0; i < left.size(); ++i)
            stereo.insert(stereo.end(), {left[i], right[i]});
        return stereo;
    }

private:
    /// `pan` runs from 0, left, to 1.
    void Put(const Wave& sound, int step, float gain, float pan = 0.5f)
    {
        // Step 3 starts at 3.16 × 0.25 = 0.79 seconds instead of 0.75. The parity of the overall
        // step is also that within the bar, as long as `steps_per_bar` is even. Echoes in the last
        // bar reach step 129, so `MixInto` has to cope with a start beyond the 32 seconds of the
        // buffer.
        const float start = (static_cast<float>(step) + (step % 2 == 1 ? swing : 0)) * step_seconds;
        MixInto(left, sound, start, gain * (1 - pan));
        MixInto(right, sound, start, gain * pan);
    }

    const Wave& Mallet(int key)
    {
        // An empty wave marks a key that hasn't been made yet. The returned reference stays valid
        // when other keys are added, as a map doesn't move its elements.
        Wave& wave = mallets[key];
        if (wave.empty())
            wave = Marimba(key);
        return wave;
    }

    /// The marimba carries the tune, with an echo. In the chorus a flute joins it, an octave below.
    void PlayMelody(const Bar& bar, int first_step, bool is_chorus)
    {
        for (int step = 0; step < steps_per_bar; ++step) {
            const int key = bar.melody[step];
            if (key == rest || key == hold)
                continue;
            Put(Mallet(key), first_step + step, 0.75f, 0.45f);
            // Three steps turn an even step into an odd one, so the echo of a note on the beat
            // swings.
            Put(Mallet(key), first_step + step + 3, 0.13f, 0.9f);

            int length = 1;
            // The bound is tested first, so the melody isn't read past its end. Notes stop at the
            // bar line: a `hold` that opens a bar, as in the sixth, adds nothing to the note
            // before. In the first bar, 84 and its `hold` make two steps, or half a second.
            while (step + length < steps_per_bar && bar.melody[step + length] == hold)
                ++length;
            if (is_chorus)
                Put(Flute(key - 12, static_cast<float>(length) * step_seconds), first_step + step, 0.35f, 0.6f);
        }
    }

    void PlayChord(const Chord& chord, int first_step)
    {
        constexpr int fifth = 7;
        constexpr int octave = 12;
        // The bass goes root, fifth, octave, fifth: 36, 43, 48, 43 over C major.
        Put(Bass(chord.bass, 2.6f * step_seconds), first_step, 0.75f);
        Put(Bass(chord.bass + fifth, 0.8f * step_seconds), first_step + 3, 0.5f);
        Put(Bass(chord.bass + octave, 1.6f * step_seconds), first_step + 4, 0.55f);
        Put(Bass(chord.bass + fifth, 1.6f * step_seconds), first_step + 6, 0.55f);
        for (const int key : chord.keys) {
            for (const int step : {2, 5, 6})
                Put(Mallet(key), first_step + step, step == 5 ? 0.12f : 0.2f, 0.25f);
        }
    }

    void PlayDrums(int first_step)
    {
        for (int step = 0; step < steps_per_bar; ++step) {
            Put(shaker, first_step + step, step % 2 == 0 ? 0.06f : 0.1f, 0.7f);
            // The kick falls on steps 0 and 4 and the brush on 2 and 6, while the shaker fills
            // every step and is louder on the swung ones.
            if (step % 4 == 0)
                Put(kick, first_step + step, 0.6f);
            if (step % 4 == 2)
                Put(brush, first_step + step, 0.35f, 0.4f);
        }
    }

    // 16 bars of 2 seconds each. It must stay declared before `right`, which copies it: members
    // are initialised in the order of their declaration.
    Wave left = Wave(std::size(score) * static_cast<std::size_t>(steps_per_bar * step_seconds * sample_rate));
    Wave right = left;
    std::map<int, Wave> mallets;
    const Wave kick = Slide(130, 45, 0.12f);
    const Wave brush = Hiss(0.14f, 0.6f);
    const Wave shaker = Hiss(0.06f, 1);
};

} // namespace

void AddMusic(Assets& assets)
{
    constexpr int bar_count = std::size(score);
    Band band;
    // The second half of the score, from bar 8 counted from 0, is the chorus.
    for (int bar = 0; bar < bar_count; ++bar)
        band.Play(score[bar], bar * steps_per_bar, bar >= bar_count / 2);
    assets["music/theme.wav"] = EncodeWav(Quantise(band.Interleaved(), 0.8f), 2, sample_rate);
}
