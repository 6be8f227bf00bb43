/*
 * Plays short sounds through the voice mixer on the emulated console and compares the captured
 * samples with values worked out by hand. A test starts a voice, lets audio frames of 96 samples
 * pass, and looks at what was heard or at the state and address of the voice. Two tests go beyond
 * the mixer itself, to the recording written to a file and to running on the host's clock with and
 * without a sound device.
 */
#include "platform/ax/ax.h"

#include "platform/ax/mix.h"
#include "platform/ax/recording.h"
#include "platform/os/interrupt.h"
#include "support/platform/console_test.h"
#include "support/platform/sound_capture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

using testing::Each;
using testing::ElementsAre;

// Each test begins with every voice available. Voices started here are mixed to the left at unity,
// so the left side carries the samples unchanged until a test alters a gain.
class Ax : public ConsoleTest {
protected:
    Ax() { AXInitSpecifyMem(AX_MAX_VOICES, nullptr); }

    static AXVoice* Start(const AXVoiceAddr& addresses)
    {
        AXVoice* voice = AXAcquireVoice();
        MIXInitChannel(voice);
        AXSetVoiceMix(voice, {.left = AX_MIX_UNITY});
        AXSetVoiceAddr(voice, addresses);
        AXSetVoiceState(voice, AXVoiceState::Running);
        return voice;
    }

    // The end address names the last sample, not the one after it, so the samples must not be
    // empty or the subtraction would wrap. The voice is given a view of the samples, so keep them
    // in a variable while it plays.
    static AXVoice* StartPcm(const Samples& samples, bool loop = false)
    {
        return Start({std::as_bytes(std::span(samples)), AXFormat::Pcm16, loop, 0, uint32_t(samples.size() - 1)});
    }

    static StereoSound Hear(int frames = 1)
    {
        SoundCapture capture;
        PassAudioFrames(frames);
        return capture.Finish();
    }

    /// The start of the next frame's left side.
    static Samples HearFirst(size_t count)
    {
        // A capture of one frame has 96 samples, so a larger count would be padded with zeros.
        Samples left = Hear().left;
        left.resize(count);
        return left;
    }
};

// The first frame has pair 1 and shift 4, the second pair 0 and shift 15.
constexpr std::array<uint8_t, 10> adpcm_frames = {0x14, 0x1F, 0x78, 0, 0, 0, 0, 0, 0x8F, 0x78};
// Coefficients count in 1/2048, so pair 1 is 1.5 and -0.5. The history holds the last sample
// first: the first output is 16 * 1 + 1.5 * 100 - 0.5 * 40 = 146.
constexpr AXAdpcm adpcm = {.coefficients = {0, 0, 3072, -1024}, .history = {100, 40}};

TEST_F(Ax, DecodesAdpcmAsWorkedOutByHand)
{
    // ADPCM addresses count half bytes and include the headers. Address 2 is the first sample
    // after the two header digits, and 19 is the last half byte of ten bytes.
    AXVoice* voice = Start({.data = std::as_bytes(std::span(adpcm_frames)), .end_address = 19, .current_address = 2});
    AXSetVoiceAdpcm(voice, adpcm);
    // 16 n + 1.5 last - 0.5 before last, halves rounded up; then both limits; then the end.
    EXPECT_THAT(HearFirst(17),
                ElementsAre(146, 153, 269, 199, 164, 147, 139, 135, 133, 132, 132, 132, 132, 132, 32767, -32768, 0));
    EXPECT_EQ(AXGetVoiceState(voice), AXVoiceState::Stopped);

    // Running again without a new address finds the voice still at its end: it stays silent and
    // stops once more.
    AXSetVoiceState(voice, AXVoiceState::Running);
    EXPECT_THAT(Hear().left, Each(0));
    EXPECT_EQ(AXGetVoiceState(voice), AXVoiceState::Stopped);
}

TEST_F(Ax, ALoopTakesItsHistoryFromTheContextAndItsPredictorFromTheFrame)
{
    // Starts on sample 18, where shift 15 saturates, then jumps back to 3. With the loop history
    // 146, 100 the next value is -16 + 219 - 50 = 153, as in straight play, provided the header of
    // the first frame is read again.
    AXVoice* voice = Start({std::as_bytes(std::span(adpcm_frames)), AXFormat::Adpcm, true, 3, 18, 18});
    AXSetVoiceAdpcm(voice, adpcm);
    AXSetVoiceAdpcmLoop(voice, {146, 100});
    EXPECT_THAT(HearFirst(4), ElementsAre(32767, 153, 269, 199));
}

TEST_F(Ax, AddressesOutsideTheDataStopTheVoice)
{
    const std::vector<std::byte> data(9);
    // Nine bytes hold one ADPCM frame plus a lone header at 16 and 17, or four whole PCM samples,
    // 0 to 3, so an end at 4 is outside.
    for (const AXVoiceAddr& addresses : {
             AXVoiceAddr{data, AXFormat::Adpcm, true, 16, 17, 2}, // The last frame is a header and nothing else.
             AXVoiceAddr{data, AXFormat::Adpcm, true, UINT32_MAX, 5, 2},
             AXVoiceAddr{data, AXFormat::Pcm16, true, 0, 4, 0},
             AXVoiceAddr{},
         }) {
        const AXVoice* voice = Start(addresses);
        PassAudioFrames(1);
        EXPECT_EQ(AXGetVoiceState(voice), AXVoiceState::Stopped);
    }
}

TEST_F(Ax, ConvertsTheRateOnlyWhenAskedAndGoesOnAfterAPause)
{
    // Long enough for the last step below, which moves 64 * 96 = 6144 samples in one frame.
    Samples ramp(8000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(4 * i);
    AXVoice* voice = StartPcm(ramp);
    AXSetVoiceSrcRatio(voice, 0.75f);
    EXPECT_THAT(HearFirst(3), ElementsAre(0, 4, 8));

    AXSetVoiceState(voice, AXVoiceState::Stopped);
    EXPECT_THAT(Hear().left, Each(0));
    AXSetVoiceState(voice, AXVoiceState::Running);
    AXSetVoiceSrcType(voice, AXSrcType::Linear);
    const Samples slow = Hear(3).left;
    // The pause loses nothing. The first frame ended with sample 95, and interpolation resumes
    // three quarters of the way from sample 94 to it: 4 * 94 + 3 = 379, then 3 more for each
    // output sample.
    for (size_t i = 0; i < slow.size(); ++i)
        ASSERT_EQ(slow[i], 4 * 94 + 3 * (i + 1)) << i;

    // NAN and negative ratios hold the voice in place, and infinity is limited to 64 samples per
    // output sample.
    for (const auto& [ratio, step] : {std::pair{NAN, 0}, {-1.0f, 0}, {INFINITY, 64 * 96}}) {
        const uint32_t before = AXGetVoiceCurrentAddr(voice);
        AXSetVoiceSrcRatio(voice, ratio);
        PassAudioFrames(1);
        EXPECT_EQ(AXGetVoiceCurrentAddr(voice) - before, step) << ratio;
    }
}

TEST_F(Ax, MultipliesTheGainsAndSaturatesOnlyTheSum)
{
    const Samples high = {30'000};
    const Samples low = {-30'000};
    AXVoice* voice = StartPcm(high, true);
    AXSetVoiceVe(voice, AX_VOLUME_UNITY / 2);
    AXSetVoiceMix(voice, {AX_MIX_UNITY / 3, AX_MIX_UNITY / 5});
    AXSetMasterVolume(AX_VOLUME_UNITY * 3 / 2);
    const StereoSound alone = Hear();
    // 30000 / 2 / 3 * 1.5 = 7500 on the left, and with a fifth in place of the third, 4500 on the
    // right.
    EXPECT_THAT(alone.left, Each(7500));
    EXPECT_THAT(alone.right, Each(4500));

    AXSetMasterVolume(AX_VOLUME_UNITY);
    StartPcm(high, true);
    EXPECT_THAT(Hear().left, Each(32'767));
    StartPcm(low, true);
    // The sum is 5000 + 30000 - 30000. Clamping after the second voice would have left 32767 -
    // 30000 = 2767.
    EXPECT_THAT(Hear().left, Each(5000));
    AXFreeVoice(voice);
    EXPECT_THAT(Hear().left, Each(0));
}

TEST_F(Ax, HandsOutEachVoiceOnceAndCallsBackUntilItQuits)
{
    for (int i = 1; i < AX_MAX_VOICES; ++i)
        ASSERT_TRUE(AXAcquireVoice());
    AXVoice* last = AXAcquireVoice();
    EXPECT_FALSE(AXAcquireVoice());
    AXFreeVoice(last);
    EXPECT_EQ(AXAcquireVoice(), last);

    int interrupts = 0;
    // Adds one only when the call comes from inside an interrupt. A frame lasts 3 ms, so a sleep
    // of 30 ms gives ten calls, and the frames after quitting add none.
    AXRegisterCallback([](void* count) { *static_cast<int*>(count) += console::IsInInterrupt(); }, &interrupts);
    OSSleepTicks(OSMillisecondsToTicks(30));
    AXQuit();
    AXQuit();
    PassAudioFrames(5);
    EXPECT_EQ(interrupts, 10);
    EXPECT_FALSE(AXAcquireVoice());
}

TEST_F(Ax, ARecordingKeepsTimeWhileAxIsOffAndIsFinishedAtPowerOff)
{
    AXQuit();
    EXPECT_FALSE(console::StartRecording(ScratchPath("no/such/folder.wav")));
    ASSERT_TRUE(console::StartRecording(ScratchPath("a.wav")));
    PassAudioFrames(200);
    AXInitSpecifyMem(1, nullptr);
    const Samples click = {-2};
    StartPcm(click);
    PassAudioFrames(1);
    AXQuit();
    PassAudioFrames(55);
    PowerCycle();

    using namespace std::string_literals;
    // The string literal suffix keeps the embedded zero bytes. The data size 0x18000 is 256 frames
    // of 96 samples at 4 bytes, and the RIFF size is 36 more.
    const std::string header = "RIFF\x24\x80\x01\0WAVEfmt \x10\0\0\0\x01\0\x02\0\0\x7D\0\0\0\xF4\x01\0\x04\0\x10\0"
                               "data\0\x80\x01\0"s;
    std::string expected = header + std::string(256 * 96 * 4, '\0');
    // The click of -2 is the first left sample after 200 silent frames, which proves that time
    // with the mixer off was recorded too.
    expected.replace(header.size() + 200 * 96 * 4, 2, "\xFE\xFF");
    EXPECT_TRUE(ReadHostFile(ScratchPath("a.wav")) == expected);
}

TEST_F(Ax, VoicesPlayToTheirEndWithASoundDeviceAndWithout)
{
    Samples ramp(1000);
    // Counting from 1 keeps zero out of the sound, so dropping zeros below removes silence and
    // nothing else.
    std::iota(ramp.begin(), ramp.end(), 1);
    for (const char* driver : {"dummy", "no such driver"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        // The driver name is set before the power cycle, so that the restarted console finds it.
        // The cycle also undoes the fixture's setup, hence the second AXInitSpecifyMem.
        PowerCycle({.clock = console::ClockKind::Host, .headless = false});
        AXInitSpecifyMem(1, nullptr);
        SoundCapture capture;
        const AXVoice* voice = StartPcm(ramp);
        while (AXGetVoiceState(voice) == AXVoiceState::Running)
            PassAudioFrames(1);
        AXQuit();

        Samples heard = capture.Finish().left;
        std::erase(heard, 0);
        EXPECT_EQ(heard, ramp) << driver;
    }
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
