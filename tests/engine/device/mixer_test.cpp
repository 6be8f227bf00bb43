/*
 * Checks how the mixer hands out its channels and how streams live on them. The fixture puts a
 * sound and a music file in place, and the tests set channel and stream states by hand, call the
 * update and then look at the recorded calls. A channel counts as taken while it is locked,
 * playing or paused, or while it still holds a stream.
 */
#include "engine/resource/sound.h"
#include "support/engine/engine_test.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class MixerTest : public EngineTest {
protected:
    MixerTest()
    {
        files.Put("hit.dsp", "sound");
        files.Put("music.ogg", "music");
        sound = engine.LoadSound("hit.dsp");
    }

    nSound* sound = nullptr;
};

TEST_F(MixerTest, PicksTheFirstChannelThatIsFree)
{
    EXPECT_EQ(mixer.StartSound(sound), 0);
    mixer.PauseChannel(0);
    EXPECT_EQ(mixer.LockFreeChannel(), 1);
    EXPECT_FALSE(mixer.LockChannel(1));
    EXPECT_EQ(mixer.StartStream("music.ogg"), 2);
    // Stopping the channel does not free it, because its stream has not been released by an
    // update. That is why the next sound gets channel 4 and not 2.
    mixer.states[2] = ChannelStateStopped;
    EXPECT_TRUE(mixer.LockChannel(3));
    // A new sound with nothing loaded is refused even though channels are free.
    EXPECT_EQ(mixer.StartSound(nSound::New(engine)), MixerChannelInvalid);
    EXPECT_EQ(mixer.StartSound(sound), 4);

    mixer.UnlockChannel(3);
    EXPECT_EQ(mixer.StartSound(sound), 3);
    mixer.UnlockAllChannels();
    EXPECT_EQ(mixer.StartSound(sound), 1);
}

TEST_F(MixerTest, RefusesWhenAllChannelsAreBusy)
{
    for (int channel = 0; channel < 64; ++channel)
        ASSERT_EQ(mixer.StartSound(sound), channel);
    mixer.calls.clear();
    EXPECT_EQ(mixer.StartSound(sound), MixerChannelInvalid);
    EXPECT_EQ(mixer.StartStream("music.ogg"), MixerChannelInvalid);
    EXPECT_EQ(mixer.LockFreeChannel(), MixerChannelInvalid);
    EXPECT_THAT(mixer.calls, IsEmpty());

    mixer.StopAllChannels();
    EXPECT_THAT(mixer.states, testing::Each(ChannelStateStopped));
}

TEST_F(MixerTest, AStreamReplacesTheChannelsLastEvenWhenItFails)
{
    // A lock only keeps the channel out of the automatic choice; starting a stream on it by number
    // still works.
    mixer.LockChannel(5);
    ASSERT_TRUE(mixer.StartChannelStream(5, "music.ogg"));
    EXPECT_EQ(mixer.GetStream(5)->decoder_priority, 8);

    EXPECT_FALSE(mixer.StartChannelStream(5, "missing.ogg"));
    EXPECT_EQ(mixer.GetStream(5), nullptr);
}

TEST_F(MixerTest, AnEndedStreamIsReleasedOnceItHasPlayedOut)
{
    const int channel = mixer.StartStream("music.ogg");
    mixer.Update();
    EXPECT_FALSE(mixer.GetStream(channel)->finished);

    mixer.GetStream(channel)->stream.state = nMediaStream::State::Ended;
    // Stopped has to come first: the stream is not yet marked finished then, so this update only
    // marks it. Later rounds keep it because the channel is still playing or paused.
    for (const nChannelState state : {ChannelStateStopped, ChannelStatePlaying, ChannelStatePaused}) {
        mixer.states[channel] = state;
        mixer.Update();
        ASSERT_NE(mixer.GetStream(channel), nullptr) << state;
        EXPECT_TRUE(mixer.GetStream(channel)->finished);
    }

    mixer.states[channel] = ChannelStateStopped;
    mixer.calls.clear();
    mixer.Update();
    EXPECT_THAT(mixer.calls, ElementsAre("Update", "UpdateChannelStream 0", "ReleaseChannelStream 0"));
    EXPECT_EQ(mixer.GetStream(channel), nullptr);
}

TEST_F(MixerTest, ARepeatingStreamGoesBackToItsLoopPosition)
{
    const int channel = mixer.StartStream("music.ogg");
    mixer.SetChannelLoopMode(channel, nMixerChannel::LoopRepeat);
    mixer.SetChannelLoopPosition(channel, 1500);
    mixer.GetStream(channel)->stream.state = nMediaStream::State::Ended;
    mixer.Update();
    // The second update shows that the seek happens once and is not repeated every frame.
    mixer.Update();
    EXPECT_THAT(mixer.GetStream(channel)->stream.calls, ElementsAre("Seek 1500"));
    EXPECT_FALSE(mixer.GetStream(channel)->finished);
}

TEST_F(MixerTest, ResumingWakesOnlyStreams)
{
    mixer.PauseChannel(mixer.StartSound(sound));
    mixer.PauseChannel(mixer.StartStream("music.ogg"));
    mixer.ResumeMixer();
    EXPECT_EQ(mixer.GetChannelState(0), ChannelStatePaused);
    EXPECT_EQ(mixer.GetChannelState(1), ChannelStatePlaying);
}

TEST_F(MixerTest, UnmuteRestoresTheVolumeBeforeTheFirstMute)
{
    mixer.SetMasterVolume(0.3f);
    mixer.Unmute();
    EXPECT_EQ(mixer.GetMasterVolume(), 1);

    mixer.SetMasterVolume(0.6f);
    mixer.Mute();
    // A second mute must not store the current volume of 0, or unmuting would stay silent.
    mixer.Mute();
    EXPECT_EQ(mixer.GetMasterVolume(), 0);
    mixer.Unmute();
    EXPECT_EQ(mixer.GetMasterVolume(), 0.6f);
}

} // namespace
