/*
 * Plays Ogg music through mixer channels as streams and compares what is heard with a separate
 * decoding of the same file. Play keeps the mixer updated while time passes, whereas a bare
 * System::Sleep lets time pass without those updates, which is how a test starves a stream. Later
 * tests cover the switch from a stream to a plain sound, failed starts, the ring buffer by itself
 * and the null mixer.
 */
#include "audio/stream_interface.h"

#include "engine/device/null_mixer.h"
#include "foundation/system/system.h"
#include "sound/adpcm.h"
#include "support/audio/sound_checks.h"
#include "support/audio/sound_files.h"
#include "support/audio/test_mixer.h"
#include "support/platform/console_test.h"

#include <numeric>

namespace {

/// How far two Vorbis decoders may be apart.
constexpr int rounding = 2;

class StreamedChannel : public ConsoleTest, public TestMixer {
protected:
    /// Makes the file and returns how it should sound.
    StereoSound PutMusic(const char* path, size_t length, unsigned channels = 2)
    {
        const std::string file = EncodeOgg(Music(length, channels), channels);
        files.Put(path, file);
        // Vorbis loses detail, so the reference is the encoded file decoded again and not the
        // music that went in.
        return DecodeOgg(file, channels);
    }
};

TEST_F(StreamedChannel, PlaysEverySampleAndThenFreesItself)
{
    // A stream takes neither of these.
    mixer.SetChannelPanning(0, 1);
    mixer.SetChannelPitch(0, 2);
    for (const auto& [length, channels] : {std::pair{100'001, 2}, {70'000, 1}, {700, 2}}) {
        const StereoSound music = PutMusic("a.ogg", length, channels);
        SoundCapture capture;
        ASSERT_EQ(mixer.StartStream("a.ogg"), 0);
        System::Sleep(100);
        // 32 samples last a millisecond, so 100,001 samples play for 3125 ms. The channel must
        // still count as playing 950 ms after that, and have freed itself another 1200 ms later.
        Play(length / 32 + 950);
        EXPECT_EQ(mixer.GetChannelState(0), ChannelStatePlaying);
        Play(1200);
        EXPECT_EQ(mixer.GetChannelState(0), ChannelStateStopped);
        EXPECT_FALSE(mixer.GetChannel(0).stream_interface);

        const StereoSound heard = capture.Finish();
        EXPECT_TRUE(SoundsLike(Trimmed(heard.left), music.left, rounding)) << length;
        EXPECT_TRUE(SoundsLike(Trimmed(heard.right), music.right, rounding)) << length;
    }
}

TEST_F(StreamedChannel, LoopsWithoutAGap)
{
    mixer.SetChannelLoopMode(0, nMixerChannel::LoopRepeat);
    for (const int length : {50'001, 3001}) {
        const Samples music = PutMusic("a.ogg", length).left;
        // A looping stream does not end by itself. Stopping it before the capture opens keeps the
        // last round's music out of this one.
        mixer.StopChannel(0);
        SoundCapture capture;
        ASSERT_TRUE(mixer.StartChannelStream(0, "a.ogg"));
        // One round lasts length / 32 ms, so length / 10 ms hold 3.2 rounds and the three compared
        // are heard in full.
        Play(length / 10 + 100);
        EXPECT_TRUE(StartsLike(Trimmed(capture.Finish().left), Joined(music, Joined(music, music)), rounding));
    }
}

TEST_F(StreamedChannel, NeedsNeitherItsFileNorToBeAlone)
{
    const std::string file = EncodeOgg(Music(120'000, 2), 2, 10);
    WriteDiscFile("a.ogg", file);
    PutMusic("b.ogg", 20'000);
    SoundCapture capture;
    ASSERT_EQ(mixer.StartStream("disc:a.ogg"), 0);
    // The file is emptied while its music plays, so a stream that still read from the disc would
    // break off.
    WriteDiscFile("a.ogg", "");
    Play(100);
    // The second stream is silent but still has to be decoded, so it competes with the first
    // without adding to the capture.
    mixer.SetChannelVolume(1, 0);
    ASSERT_EQ(mixer.StartStream("b.ogg"), 1);
    Play(4000);
    EXPECT_TRUE(SoundsLike(Trimmed(capture.Finish().right), DecodeOgg(file, 2).right, rounding));
}

TEST_F(StreamedChannel, LosesNothingToAPauseOrAPitchOfZero)
{
    const Samples music = PutMusic("a.ogg", 100'000).left;
    SoundCapture before;
    mixer.StartStream("a.ogg");
    Play(300);
    mixer.HoldMixer();
    Play(2000);
    const auto played = std::ssize(Trimmed(before.Finish().left));
    // A stream ignores a pitch of 2, but 0 holds it still. Nothing records the 2000 ms after the
    // resume, so music played in them would be missing when the second capture picks up at the
    // sample where the first ended.
    mixer.SetChannelPitch(0, 0);
    mixer.ResumeMixer();
    Play(2000);

    SoundCapture after;
    mixer.SetChannelPitch(0, 1);
    Play(4000);
    EXPECT_TRUE(SoundsLike(Trimmed(after.Finish().left), {music.begin() + played, music.end()}, rounding));
}

TEST_F(StreamedChannel, GoesOnInStepAfterRunningDry)
{
    const Samples music = PutMusic("a.ogg", 150'000).left;
    mixer.StartStream("a.ogg");
    Play(600);
    System::Sleep(1500);
    SoundCapture capture;
    Play(5000);

    // Within a block of stale sound the music is back, and then plays to its end without a break.
    const Samples heard = Trimmed(capture.Finish().left);
    // The two are lined up at their ends, so it need not be known where the music came back. The
    // minimum, about 2.8 s, keeps a short rest from passing.
    ASSERT_GT(heard.size(), 90'000);
    const ptrdiff_t rest = std::ssize(heard) - 512;
    EXPECT_TRUE(SoundsLike({heard.end() - rest, heard.end()}, {music.end() - rest, music.end()}, rounding));
}

TEST_F(StreamedChannel, ASoundStartedOnItsChannelTakesThePlaceOfTheStream)
{
    Samples ramp(2000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::int16_t>(1000 + 10 * i);
    nSound* sound = NewSound(EncodeAdpcm(ramp));
    const auto hear_on_channel_0 = [&] {
        SoundCapture capture;
        EXPECT_TRUE(mixer.StartChannel(0, sound));
        EXPECT_FALSE(mixer.GetChannel(0).stream_interface);
        Play(300);
        EXPECT_EQ(mixer.GetChannelState(0), ChannelStateStopped);
        return capture.Finish();
    };
    // The sound goes to the left only, while a stream ignores panning, so anything on the right
    // later is left over from the stream.
    mixer.SetChannelPanning(0, 0);
    const StereoSound alone = hear_on_channel_0();

    PutMusic("a.ogg", 100'000);
    ASSERT_EQ(mixer.StartStream("a.ogg"), 0);
    Play(300);
    const StereoSound heard = hear_on_channel_0();

    // The stream's voices may sound once more while its decoder is stopped.
    const auto after_the_switch = [](const Samples& side) {
        return Trimmed(Samples(side.begin() + AX_SAMPLES_PER_FRAME, side.end()));
    };
    EXPECT_EQ(after_the_switch(heard.left), after_the_switch(alone.left));
    EXPECT_EQ(after_the_switch(heard.right), Samples());
    EXPECT_EQ(Trimmed(alone.left).size(), ramp.size());
}

TEST_F(StreamedChannel, AFailureLeavesEverythingAsItWas)
{
    files.Put("text.ogg", "Not music.");
    const nAllocator* allocator = System::system_allocator;
    for (const char* path : {"missing.ogg", "text.ogg", static_cast<const char*>(nullptr)})
        EXPECT_EQ(mixer.StartStream(path), MixerChannelInvalid);
    // These settings are process-wide: a failed start that left one changed would affect code far
    // from the mixer.
    EXPECT_EQ(System::system_allocator, allocator);
    EXPECT_EQ(nStream::GetDefaultFilesystem(), &files.fs);
    EXPECT_FALSE(Wii::DisableAudioUpdate);
}

TEST_F(StreamedChannel, AFrameLargerThanTheRingsRoomArrivesWhole)
{
    constexpr unsigned half = 16'384;
    std::vector<std::uint8_t> sent(4 * half);
    // 251 does not divide the block size: 16,384 leaves 69, so bytes that land one block off have
    // other values and the comparison fails.
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<std::uint8_t>(i % 251);
    nMixerStreamInterface source(&mixer, 0);
    std::vector<std::uint8_t> received(sent.size());
    std::uint32_t count = 0;
    const auto drain = [&] {
        count += source.LockRingBuffer(false)->Pull(received.data() + count, received.size() - count);
        source.UnlockRingBuffer();
    };

    source.CacheFrame(sent.data(), half, 0);
    EXPECT_FALSE(source.CacheIsFull());
    // This frame comes on top of a half still waiting. All three must come out in order, and so
    // must the last half, sent after the ring was emptied.
    source.CacheFrame(&sent[half], 2 * half, 0);
    EXPECT_TRUE(source.CacheIsFull());
    drain();
    source.CacheFrame(&sent[size_t{3} * half], half, 0);
    drain();
    EXPECT_EQ(received, sent);
}

TEST_F(StreamedChannel, TheNullMixerGivesAStreamWhoseFileOpensAChannel)
{
    PutMusic("a.ogg", 20'000);
    nNull_Mixer null_mixer(engine, false);
    // The failed start must not use up a channel, so the next one still gets 0.
    const std::pair<const char*, int> starts[] = {{"missing.ogg", MixerChannelInvalid}, {"a.ogg", 0}, {"a.ogg", 1}};
    for (const auto& [path, channel] : starts)
        EXPECT_EQ(null_mixer.StartStream(path), channel) << path;
    EXPECT_TRUE(null_mixer.GetChannel(1).stream_interface);
    EXPECT_FALSE(null_mixer.GetChannel(2).stream_interface);
}

} // namespace
