/*
 * Plays generated sounds through the mixer and checks the samples that come out, the channel
 * states and the voices still free. A test makes an ADPCM file in memory, starts it on a channel,
 * lets audio frames pass and reads a SoundCapture, which has to exist before the frames it is to
 * record. The fixture pans channel 0 hard left, so the left side of a capture holds the whole
 * sound. Counting the shared voice pool shows whether a stop, a failure or a long random run kept
 * a voice.
 */
#include "audio/mixer.h"

#include "foundation/core/byte_order.h"
#include "sound/adpcm.h"
#include "support/audio/sound_checks.h"
#include "support/audio/sound_files.h"
#include "support/audio/test_mixer.h"
#include "support/foundation/log_capture.h"
#include "support/platform/console_test.h"

#include <cmath>
#include <random>

namespace {

/// What ADPCM may change in a sample of a steady tone, and in the frame where the tone sets in.
constexpr int coding_error = 400;
constexpr int onset_error = 1024;

int Peak(const Samples& samples)
{
    return *std::max_element(samples.begin(), samples.end());
}

/// 1 kHz from crest to crest, so that it can be told from the silence around it.
Samples Tone(size_t length)
{
    // At 32,000 samples a second 1 kHz has 32 samples a cycle, so dropping 8 starts the tone on
    // its crest. Tone(3201) is 100 cycles and one sample, and so ends on a crest too.
    const Samples sine = Sine(1000, length + 8, 14'000);
    return {sine.begin() + 8, sine.end()};
}

/// Every sample is higher than the one before, so that a gap or a repeat shows.
Samples Ramp()
{
    // The values run from 1000 to 30,990: they fit 16 bits, and none is near zero, so a zero in a
    // capture means silence.
    Samples ramp(3000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::int16_t>(1000 + 10 * i);
    return ramp;
}

int CountFreeVoices()
{
    // Taking voices until none is left gives the count; all of them go back, so the pool is as it
    // was.
    std::vector<AXVoice*> taken;
    while (AXVoice* voice = AXAcquireVoice())
        taken.push_back(voice);
    std::for_each(taken.begin(), taken.end(), AXFreeVoice);
    return static_cast<int>(taken.size());
}

class Mixer : public ConsoleTest, public TestMixer {
protected:
    explicit Mixer(const console::Config& config = {}) : ConsoleTest(config) { mixer.SetChannelPanning(0, 0); }

    // The number of frames must cover the whole sound when a caller wants all of it; with fewer,
    // the channel is left playing, as some tests need.
    StereoSound Hear(nSound* sound, int frames)
    {
        SoundCapture capture;
        EXPECT_TRUE(mixer.StartChannel(0, sound));
        PassAudioFrames(frames);
        return capture.Finish();
    }

    void DoRandomThings(int steps);
};

TEST_F(Mixer, PlaysASoundAtItsPitchWhateverRateItNamesAndThenFreesTheChannel)
{
    std::string file = EncodeAdpcm(Tone(3201));
    StoreBig<std::uint32_t>(&file[0x08], 44'100);
    nSound* sound = NewSound(file);
    EXPECT_TRUE(SoundsLike(Trimmed(Hear(sound, 40).left), Tone(3201), onset_error));
    EXPECT_EQ(mixer.GetChannelState(0), ChannelStateStopped);
    EXPECT_EQ(CountFreeVoices(), AX_MAX_VOICES);

    mixer.SetChannelPitch(0, 2);
    Samples octave_up;
    for (size_t i = 0; i < 3201; i += 2)
        octave_up.push_back(Tone(64)[i % 32]);
    EXPECT_TRUE(SoundsLike(Trimmed(Hear(sound, 40).left), octave_up, onset_error));
}

TEST_F(Mixer, LevelsAreLinearAndLimited)
{
    nSound* sound = NewSound(EncodeAdpcm(Tone(320)));
    const int full = Peak(Hear(sound, 8).left);
    struct Case {
        float volume, panning, master;
        double left, right;
    };
    // After limiting, left is volume * (1 - panning) * master and right is volume * panning *
    // master. Volume and panning stay within 0 and 1: 7 and 2 with a master of 0.5 give 1 * 1 *
    // 0.5 on the right. Master may exceed 1, so 0.5 * 2 reaches full level. NaN counts as 1 for
    // volume and panning, but as 0 for master.
    for (const Case& row : {Case{1, 0.25f, 1, 0.75, 0.25},
                            {0.5f, 0.5f, 1, 0.25, 0.25},
                            {7, 2, 0.5f, 0, 0.5},
                            {NAN, NAN, 1, 0, 1},
                            {-0.5f, 0.5f, 1, 0, 0},
                            {0.5f, -1, 2, 1, 0},
                            {1, 0, -0.1f, 0, 0},
                            {1, 0, NAN, 0, 0}}) {
        mixer.SetChannelVolume(0, row.volume);
        mixer.SetChannelPanning(0, row.panning);
        mixer.SetMasterVolume(row.master);
        const StereoSound heard = Hear(sound, 8);
        EXPECT_NEAR(Peak(heard.left), full * row.left, 1.5) << row.volume << " " << row.panning << " " << row.master;
        EXPECT_NEAR(Peak(heard.right), full * row.right, 1.5) << row.volume << " " << row.panning << " " << row.master;
    }
    mixer.SetMasterVolume(0.75f);
    EXPECT_EQ(mixer.GetMasterVolume(), 0.75f);
}

TEST_F(Mixer, TheLoopOfAFileHasNoClick)
{
    // The loop is 320 samples, ten whole cycles, so each jump back to sample 45 keeps the phase.
    // The first cycle is left out because the coding is least exact where the tone sets in; the
    // 2500 samples after it cross the loop point seven times.
    const Samples heard = Trimmed(Hear(NewSound(EncodeAdpcm(Tone(45 + 320), 45)), 30).left);
    EXPECT_TRUE(StartsLike({heard.begin() + 32, heard.end()}, Tone(2500), coding_error));
    EXPECT_EQ(mixer.GetChannelState(0), ChannelStatePlaying);
}

TEST_F(Mixer, SettingTheLoopModeStartsOverAndRepeatsTheWholeSound)
{
    mixer.SetChannelLoopMode(0, nMixerChannel::LoopRepeat);
    // Starting a sound replaces the stored mode with what the file asks for. This result, coding
    // errors included, is the exact reference for the two parts below.
    const Samples once = Trimmed(Hear(NewSound(EncodeAdpcm(Ramp())), 70).left);
    EXPECT_EQ(once.size(), Ramp().size()) << "A mode stored earlier does not count.";

    nSound* sound = NewSound(EncodeAdpcm(Ramp()));
    Hear(sound, 10);
    SoundCapture repeating;
    // Changing the mode during play restarts the sound at its first sample, so the capture must
    // begin with the whole ramp and not with what was left of it.
    mixer.SetChannelLoopMode(0, nMixerChannel::LoopRepeat);
    PassAudioFrames(70);
    EXPECT_TRUE(StartsLike(repeating.Finish().left, Joined(once, once), 0));

    Hear(NewSound(EncodeAdpcm(Ramp(), 2000)), 10);
    SoundCapture single;
    mixer.SetChannelLoopMode(0, nMixerChannel::LoopNone);
    PassAudioFrames(70);
    EXPECT_EQ(Trimmed(single.Finish().left), once);
}

TEST_F(Mixer, RefusesFilesThatAreNotSoundAndLeavesTheChannelPlaying)
{
    const std::string good = EncodeAdpcm(Tone(28), 0);
    const auto with = [&](size_t offset, std::uint32_t value) {
        std::string file = good;
        StoreBig<std::uint32_t>(&file[offset], value);
        return file;
    };
    ASSERT_TRUE(mixer.StartChannel(0, NewSound(good)));
    // 28 samples fill two ADPCM blocks of 16 nibbles, so 31 is the last address, and 32, used as
    // loop start and loop end, is the first outside. The others are an empty file, a header one
    // byte short, data one byte short, a format other than ADPCM and a start address far outside.
    for (const std::string& file : {std::string(), good.substr(0, 95), good.substr(0, good.size() - 1), with(0x0C, 10),
                                    with(0x10, 32), with(0x14, 32), with(0x18, UINT32_MAX)})
        EXPECT_FALSE(mixer.StartChannel(0, NewSound(file)));
    EXPECT_FALSE(mixer.StartChannel(0, nullptr));
    PassAudioFrames(5);
    EXPECT_EQ(mixer.GetChannelState(0), ChannelStatePlaying);

    // Byte 0x0D holds the loop flag. With it cleared, the loop addresses are not examined and the
    // same bad loop start is accepted.
    std::string unused_loop = with(0x10, 32);
    unused_loop[0x0D] = 0;
    EXPECT_TRUE(mixer.StartChannel(0, NewSound(unused_loop)));
}

TEST_F(Mixer, DeletingASoundSilencesItsChannelsAtOnce)
{
    // Both sounds loop, so a channel stops here only because its sound is released. No frame
    // passes before the checks: playing or paused, the channels must be stopped and their voices
    // back when ReleaseSound returns.
    nSound* sound = NewSound(EncodeAdpcm(Tone(320), 0));
    mixer.StartSound(sound);
    mixer.StartSound(sound);
    mixer.PauseChannel(1);
    mixer.StartSound(NewSound(EncodeAdpcm(Tone(320), 0)));
    PassAudioFrames(3);
    mixer.ReleaseSound(sound);
    EXPECT_EQ(mixer.GetChannelState(0), ChannelStateStopped);
    EXPECT_EQ(mixer.GetChannelState(1), ChannelStateStopped);
    EXPECT_EQ(CountFreeVoices(), AX_MAX_VOICES - 1);

    SoundCapture capture;
    engine.GetResourceSet().Delete();
    PassAudioFrames(3);
    EXPECT_EQ(Trimmed(capture.Finish().left), Samples());
}

TEST_F(Mixer, AHoldResumesWhatPlayedFromTheSameSampleAndNothingElse)
{
    nSound* sound = NewSound(EncodeAdpcm(Ramp()));
    const Samples whole = Trimmed(Hear(sound, 40).left);
    const LogCapture log;
    for (const int frames_between : {0, 1, 5}) {
        SoundCapture capture;
        mixer.StartChannel(0, sound);
        mixer.StartChannel(1, sound);
        mixer.SetChannelPanning(1, 1);
        PassAudioFrames(6);
        mixer.PauseChannel(1);
        // The second hold comes while the first still lasts. It must not forget that channel 0 was
        // playing, and a single ResumeMixer ends both.
        for (int hold = 0; hold < 2; ++hold) {
            mixer.HoldMixer();
            PassAudioFrames(frames_between);
        }
        EXPECT_EQ(mixer.GetChannelState(0), ChannelStatePaused);
        mixer.ResumeMixer();
        PassAudioFrames(40);
        EXPECT_EQ(mixer.GetChannelState(1), ChannelStatePaused);

        Samples heard = Trimmed(capture.Finish().left);
        // The ramp has no zeros, so those inside it are the holds: with 5 frames between, 2 * 5
        // frames of silence. The rest must equal the uninterrupted sound.
        EXPECT_EQ(std::erase(heard, 0), 2 * frames_between * AX_SAMPLES_PER_FRAME);
        EXPECT_EQ(heard, whole);
    }
    EXPECT_EQ(log.GetText(), "");
}

TEST_F(Mixer, AResumeLeavesAloneWhatTheGameStartedAndPausedDuringTheHold)
{
    nSound* sound = NewSound(EncodeAdpcm(Ramp()));
    // With 0 the new sound starts before any frame has passed since the stop, with 1 after. Either
    // way it is not what the hold paused, so ResumeMixer must leave it paused.
    for (const int frames_after_stop : {0, 1}) {
        mixer.StartChannel(0, sound);
        PassAudioFrames(3);
        mixer.HoldMixer();
        mixer.StopChannel(0);
        PassAudioFrames(frames_after_stop);
        mixer.StartChannel(0, sound);
        mixer.PauseChannel(0);
        PassAudioFrames(2);

        SoundCapture capture;
        mixer.ResumeMixer();
        PassAudioFrames(5);
        EXPECT_EQ(mixer.GetChannelState(0), ChannelStatePaused) << frames_after_stop;
        EXPECT_EQ(Trimmed(capture.Finish().left), Samples()) << frames_after_stop;
        mixer.StopChannel(0);
        PassAudioFrames(1);
    }
}

TEST_F(Mixer, RunningOutOfVoicesLeavesTheChannelStopped)
{
    files.Put("a.ogg", EncodeOgg(Music(2000, 1), 1));
    nSound* sound = NewSound(EncodeAdpcm(Tone(32)));
    // One voice is left. It is too few for the stream, and the sound started next gets it only if
    // the failed stream kept nothing.
    for (int i = 1; i < AX_MAX_VOICES; ++i)
        AXAcquireVoice();
    EXPECT_FALSE(mixer.StartChannelStream(0, "a.ogg"));
    EXPECT_EQ(mixer.GetChannelState(0), ChannelStateStopped);
    EXPECT_TRUE(mixer.StartChannel(0, sound));
    EXPECT_FALSE(mixer.StartChannel(1, sound));
    EXPECT_EQ(mixer.GetChannelState(1), ChannelStateStopped);
}

TEST_F(Mixer, ClosingReturnsItsMemoryAndLaterCallsAreHarmless)
{
    files.Put("a.ogg", EncodeOgg(Music(2000, 1), 1));
    mixer.CloseAudio();
    const size_t free_memory = Wii::MEM2_allocator.GetFreeSize();
    ASSERT_TRUE(mixer.OpenAudio());
    ASSERT_EQ(mixer.StartStream("a.ogg"), 0);
    Play(30);
    mixer.CloseAudio();
    mixer.CloseAudio();
    Play(30);
    EXPECT_EQ(mixer.StartSound(NewSound(EncodeAdpcm(Tone(32)))), MixerChannelInvalid);
    mixer.StopAllChannels();
    EXPECT_EQ(Wii::MEM2_allocator.GetFreeSize(), free_memory);
}

void Mixer::DoRandomThings(int steps)
{
    files.Put("a.ogg", EncodeOgg(Music(9000, 2), 2));
    const std::string file = EncodeAdpcm(Tone(500));
    // The fixed seed gives the same sequence in each run, so a failure can be repeated. The
    // actions include deleting sounds in use, a pitch of 0 and resuming without a hold.
    std::mt19937 random(1);
    for (int step = 0; step < steps; ++step) {
        const int channel = static_cast<int>(random() % 4);
        const std::function<void()> actions[] = {
            [&] { mixer.StartChannel(channel, NewSound(file)); },
            [&] { mixer.StartChannelStream(channel, random() % 4 ? "a.ogg" : "missing.ogg"); },
            [&] { mixer.StopChannel(channel); },
            [&] { mixer.PauseChannel(channel); },
            [&] { mixer.ResumeChannel(channel); },
            [&] { mixer.SetChannelPitch(channel, static_cast<float>(random() % 40) / 4); },
            [&] { mixer.SetChannelLoopMode(channel, nMixerChannel::Loop(random() % 3)); },
            [&] { mixer.SetChannelLoopPosition(channel, static_cast<int>(random() % 400)); },
            [&] { random() % 3 ? mixer.ResumeMixer() : mixer.HoldMixer(); },
            [&] { engine.GetResourceSet().Delete(); },
            [&] { Play(1); },
            [&] { PassAudioFrames(1); },
        };
        actions[random() % std::size(actions)]();
    }
    mixer.StopAllChannels();
    PassAudioFrames(2);
    EXPECT_EQ(CountFreeVoices(), AX_MAX_VOICES);
}

TEST_F(Mixer, RandomUseLosesNoVoice)
{
    DoRandomThings(5000);
}

class MixerWithDevice : public Mixer {
protected:
    MixerWithDevice() : Mixer(WithDummyDevice()) {}
    ~MixerWithDevice() override { unsetenv("SDL_AUDIODRIVER"); }

    static console::Config WithDummyDevice()
    {
        // The driver has to be in the environment before the console is built, so it is set while
        // the argument for the base constructor is made. The destructor removes it for the tests
        // that follow.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return {.clock = console::ClockKind::Host, .headless = false};
    }
};

TEST_F(MixerWithDevice, RandomUseLosesNoVoice)
{
    DoRandomThings(400);
}

} // namespace
