#include "harness.h"
#include "support/audio/test_mixer.h"

void Fuzz(std::string_view input)
{
    constexpr int channel = 0;
    constexpr int milliseconds = 15;
    // A high pitch reaches the end of the sound, and goes round its loop, in little time.
    constexpr float high_pitch = 40;

    TestMixer& test = Lasting<TestMixer>();
    test.mixer.SetChannelPitch(channel, 1);
    if (test.mixer.StartChannel(channel, test.NewSound(input))) {
        test.Play(milliseconds);
        test.mixer.SetChannelPitch(channel, high_pitch);
        for (const nMixerChannel::Loop mode : {nMixerChannel::LoopRepeat, nMixerChannel::LoopNone}) {
            test.Play(milliseconds);
            test.mixer.SetChannelLoopMode(channel, mode);
        }
    }
    test.engine.DeleteResources();
}
