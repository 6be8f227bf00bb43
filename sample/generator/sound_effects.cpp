/*
 * Builds each sound effect from the synth's instruments and puts it into the assets as an ADPCM
 * file under "sounds/". Effects of more than one sound are lists of layers that Together mixes
 * into a single wave. Quantise then brings each wave to the same peak, so a layer's gain sets its
 * balance within an effect and not how loud the effect is.
 */
#include "assets.h"
#include "sound/adpcm.h"
#include "synth.h"

#include <cmath>

namespace {

struct Layer {
    Wave sound;
    float start = 0; ///< In seconds.
    float gain = 1;
};

Wave Together(const std::vector<Layer>& layers)
{
    // The start is rounded up here and to the nearest sample in MixInto, so the wave is long
    // enough and no layer wraps round to the beginning.
    Wave wave;
    for (const Layer& layer : layers) {
        const auto start = static_cast<std::size_t>(std::ceil(layer.start * sample_rate));
        wave.resize(std::max(wave.size(), start + layer.sound.size()));
        MixInto(wave, layer.sound, layer.start, layer.gain);
    }
    return wave;
}

Wave Boing()
{
    // The pitch is the slope of the phase, 170 + 660 t: it climbs from 170 Hz to 566 Hz at 0.6 s,
    // with a wobble 17 times a second.
    return Render(0.6f, [](float t) { return Sine(170 * t + 330 * t * t + 0.55f * Sine(17 * t)) * std::exp(-5 * t); });
}

Wave Fanfare()
{
    // The last bell sets the length: it starts at 0.875 s and lasts 0.8 s, so the wave is 1.675 s
    // long.
    return Together({{Flute(72, 0.14f)},
                     {Flute(76, 0.14f), 0.125f},
                     {Flute(79, 0.14f), 0.25f},
                     {Flute(84, 0.25f), 0.375f},
                     {Flute(79, 0.14f), 0.625f},
                     {Flute(84, 0.9f), 0.75f},
                     {Flute(76, 0.9f), 0.75f, 0.6f},
                     {Bass(48, 0.9f), 0.75f},
                     {Bell(91), 0.75f, 0.5f},
                     {Bell(96), 0.875f, 0.4f}});
}

} // namespace

void AddSoundEffects(Assets& assets)
{
    const std::pair<std::string, Wave> effects[] = {
        {"beep", Flute(72, 0.18f)},
        {"bumper", Together({{Slide(180, 620, 0.16f)}, {Marimba(67), 0.02f, 0.6f}})},
        {"fall", Slide(1100, 180, 0.8f)},
        {"fanfare", Fanfare()},
        {"gem", Together({{Bell(79), 0, 0.6f}, {Bell(84), 0.06f}})},
        {"go", Together({{Flute(84, 0.55f)}, {Flute(79, 0.55f), 0, 0.5f}})},
        {"hop", Slide(280, 700, 0.14f)},
        {"knock", Together({{Slide(340, 210, 0.07f)}, {Hiss(0.06f, 0.4f), 0, 1.5f}})},
        {"select", Marimba(79)},
        {"spring", Boing()},
        {"thud", Together({{Slide(150, 60, 0.13f)}, {Hiss(0.08f, 0.15f), 0, 2}})},
    };
    constexpr float peak = 0.8f;
    for (const auto& [name, wave] : effects)
        assets["sounds/" + name + ".dsp"] = EncodeAdpcm(Quantise(wave, peak));
    // Noise comes without the fades that Render puts on both ends, which would be heard as a dip
    // at each repeat.
    assets["sounds/roll.dsp"] = EncodeAdpcm(Quantise(Noise(1.5f, 0.05f), peak), 0);
}
