/*
 * Checks the engine's clock, its frame cycle, the registration of devices, the random seed and
 * core messages. Clock tests move the system time on by whole ticks, update the engine clock and
 * read the resulting delta. Frame tests open and close draw sessions and compare the calls that
 * the recording renderer and mixer received. Much of the engine's state is static, such as the
 * clock scale, the pause flag and the session depth, so the order of steps within a test matters.
 */
#include "support/engine/engine_test.h"
#include "engine/device/null_mixer.h"
#include "engine/resource/texture.h"
#include "foundation/system/rand.h"
#include "foundation/system/system.h"
#include "platform/os/time.h"
#include "support/foundation/log_capture.h"

#include <gmock/gmock.h>

#include <climits>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Lets the system clock move on by exactly `ticks`, to the middle of a tick so that reading it cannot tip it over.
void Pass(std::int64_t ticks)
{
    constexpr OSTime tick = OS_TIMER_CLOCK / nEngine::ticks_per_second;
    const OSTime now = console::PeekTime();
    // The target is computed from the current tick and not from the current time, so errors do not
    // pile up. With a tick of 10 units, a time of 47 and 3 ticks to pass, it sleeps 28 units and
    // ends at 75, the middle of tick 7.
    OSSleepTicks((now / tick + ticks) * tick + tick / 2 - now);
}

/// The delta of a frame that takes `ticks`.
int Frame(std::int64_t ticks)
{
    Pass(ticks);
    nEngine::UpdateClock();
    return nEngine::dt_clock;
}

using ClockTest = EngineTest;

TEST_F(ClockTest, MeasuresAndScalesFrames)
{
    EXPECT_EQ(nEngine::GetClock(), 0);
    EXPECT_EQ(Frame(2500), 2500);
    EXPECT_EQ(nEngine::GetDeltaClockf(), 0.25f);

    nEngine::clock_scale = 500;
    // A scale of 1000 is normal speed, so 167 * 500 / 1000 gives 83.5, which is cut to 83.
    EXPECT_EQ(Frame(167), 83);
    EXPECT_EQ(nEngine::raw_dt_clock, 167);
    EXPECT_EQ(Frame(3'000'000), 1'500'000) << "the product does not fit 32 bits";

    nEngine::clock_scale = -1000;
    EXPECT_EQ(Frame(83), 0) << "time runs back, but a delta is never negative";
    // The 83 ticks gained at half speed are taken back by the reversed frame. What remains is 2500
    // + 1500000 ticks, at 10000 per second.
    EXPECT_EQ(nEngine::GetClockf(), 150.25f);
}

TEST_F(ClockTest, SkipsPausedAndEatenTime)
{
    Frame(100);
    nEngine::pause = true;
    EXPECT_EQ(Frame(100), 0);
    nEngine::pause = false;
    EXPECT_EQ(Frame(100), 0) << "the first frame after a pause only takes a reading";

    Pass(5000);
    nEngine::EatDeltaClock();
    EXPECT_EQ(Frame(10), 10);

    Pass(5000);
    nEngine::ResetClock();
    // The reset sets a nominal delta of 166 but does not add it to the clock: the final 111 is 100
    // + 10 + 1.
    EXPECT_EQ(nEngine::dt_clock, 166);
    EXPECT_EQ(Frame(1), 1);
    EXPECT_EQ(nEngine::GetClock(), 111);
}

TEST_F(ClockTest, SurvivesTheWrapOfBothClocks)
{
    // This stops 50 ticks short of the point where a 32-bit system clock starts again at 0. The
    // large jump is eaten so that only the frame across the wrap is measured.
    Pass((std::int64_t{1} << 32) - System::GetClock() - 50);
    nEngine::EatDeltaClock();
    nEngine::gtick = INT_MAX - 50;

    EXPECT_EQ(Frame(166), 166);
    EXPECT_EQ(nEngine::_gtick, 116u);
    // From 50 below the maximum, 166 steps pass it by 116. The first of them lands on INT_MIN, so
    // the signed clock ends at INT_MIN + 115.
    EXPECT_EQ(nEngine::gtick, INT_MIN + 115);
}

TEST_F(ClockTest, CorrectionKeepsAFixedDeltaAtTheFrameRate)
{
    nEngine::fixed_framerate = 60;
    EXPECT_EQ(Frame(10), 10) << "it takes a fixed delta too";
    // The correction compares the clock with the number of frames, so the 10 ticks just measured
    // must not remain in it.
    nEngine::gtick = 0;

    nEngine::fixed_delta = 166;
    const LogCapture log;
    // The time passed does not matter here. At 60 frames a second a frame should take 166.67
    // ticks, so after two frames the clock is raised from 332 to 333.
    EXPECT_THAT((std::array{Frame(1), Frame(900), Frame(1), Frame(1)}), ElementsAre(166, 167, 166, 167));
    EXPECT_EQ(log.Count("Applying clock correction of 1 units."), 2);
    for (int frame = 4; frame < 3600; ++frame)
        nEngine::UpdateClock();
    // One minute is 600000 ticks, and the correction stays within one of it. Without it, 3600
    // frames of 166 would give only 597600.
    EXPECT_EQ(nEngine::GetClock(), 599'999);
}

TEST_F(ClockTest, CorrectionNeverJumpsWhenFramesAreTooLong)
{
    // Here the fixed delta is too long, so the clock runs ahead of the frame rate. The correction
    // may add ticks but must neither take any back nor mistake the negative difference for a huge
    // one.
    nEngine::fixed_delta = 167;
    nEngine::fixed_framerate = 60;
    constexpr int half_an_hour = 30 * 60 * 60;
    for (int frame = 0; frame < half_an_hour; ++frame)
        nEngine::UpdateClock();
    EXPECT_EQ(nEngine::GetClock(), 167 * half_an_hour);
}

using FrameTest = EngineTest;

TEST_F(FrameTest, OnlyTheOutermostOrAForcedEndShowsTheFrame)
{
    // The lambda for the hook captures nothing, so it reaches the list of calls through a static
    // pointer.
    static std::vector<std::string>* calls;
    calls = &renderer.calls;
    EngineShowFrame = [] { calls->emplace_back("hook"); };
    nEngine::fixed_delta = 100;

    engine.BeginDraw();
    engine.BeginDraw();
    engine.EndDraw();
    EXPECT_THAT(renderer.calls, ElementsAre("BeginDraw"));
    EXPECT_THAT(mixer.calls, IsEmpty());
    EXPECT_EQ(nEngine::GetClock(), 0);

    engine.EndDraw();
    EXPECT_THAT(renderer.calls, ElementsAre("BeginDraw", "EndDraw", "ShowFrame", "hook"));
    EXPECT_THAT(mixer.calls, ElementsAre("Update"));
    EXPECT_EQ(nEngine::GetClock(), 100);

    // No session is open here. The frame is shown all the same, but the depth must stay at 0, or
    // the next begin would not count as the outermost.
    engine.EndDraw(false, false, /*update_clock=*/false);
    EXPECT_EQ(nEngine::draw_session, 0);
    engine.BeginDraw();
    engine.BeginDraw();
    engine.EndDraw(/*force=*/true);
    EXPECT_EQ(renderer.Count("ShowFrame"), 3);
    EXPECT_EQ(nEngine::GetClock(), 200);
}

TEST_F(FrameTest, TheHomeMenuKeepsFramesFromTheMixer)
{
    nEngine::home_menu_open = true;
    engine.BeginDraw();
    engine.EndDraw();
    EXPECT_EQ(renderer.Count("ShowFrame"), 1);
    EXPECT_THAT(mixer.calls, IsEmpty());
}

TEST_F(FrameTest, VideoTexturesPlayPauseAndLoop)
{
    RecordingStream video;
    // A texture without a stream must accept a state change and be passed over by the updates.
    nTexture::New(engine, "still")->SetStreamInterfaceState(nTextureStreamInterface::StreamPaused);
    nTexture* texture = nTexture::New(engine);
    texture->stream_interface = std::make_unique<nTextureStreamInterface>(nTextureStreamInterface{&video});
    nEngine::dt_clock = 166;

    engine.BeginDraw();
    engine.BeginDraw(/*update_streams=*/false);
    texture->SetStreamInterfaceState(nTextureStreamInterface::StreamPaused);
    // The end is reached while the texture is paused, so the rewind has to wait until it plays
    // again. Nested begins update the streams as well.
    video.state = nMediaStream::State::Ended;
    engine.BeginDraw();
    EXPECT_THAT(video.calls, ElementsAre("Update 166"));

    texture->SetStreamInterfaceState(nTextureStreamInterface::StreamPlaying);
    engine.BeginDraw();
    EXPECT_THAT(video.calls, ElementsAre("Update 166", "Rewind"));
}

TEST_F(EngineTest, DevicesRegisterAndHandBack)
{
    {
        const nNull_Renderer spare_renderer(engine, false);
        const nNull_Mixer spare_mixer(engine, false);
    }
    EXPECT_EQ(&engine.GetRenderer(), &renderer);
    EXPECT_EQ(&engine.GetMixer(), &mixer);

    {
        const RecordingRenderer second_renderer(engine);
        // These two register themselves and replace the fixture's devices for as long as they
        // live.
        const RecordingMixer second_mixer(engine);
        EXPECT_EQ(&engine.GetRenderer(), &second_renderer);
        EXPECT_EQ(&engine.GetMixer(), &second_mixer);
    }
    engine.BeginDraw();
    engine.EndDraw();
    EXPECT_THAT(renderer.calls, IsEmpty()) << "it is the null devices that take over, not the previous ones";
    EXPECT_THAT(mixer.calls, IsEmpty());
    EXPECT_EQ(engine.GetMixer().StartStream("music.ogg"), MixerChannelInvalid);
}

TEST_F(EngineTest, EveryRunStartsWithTheSameRandomNumbers)
{
    const std::uint32_t first = nRand::Rand(1'000'000);
    nRand::Seed(77);
    // The number drawn first after the start must match the first one after this seed. A draw
    // anywhere in the fixture would break that.
    EXPECT_EQ(nRand::Rand(1'000'000), first);
    EXPECT_NE(first, 0u);
}

TEST_F(EngineTest, CoreMessagesReachEachListenerInOrder)
{
    const auto append = [](nCoreMessage, void* data, void* user) {
        *static_cast<std::string*>(data) += *static_cast<char*>(user);
    };
    char marks[] = "ab";
    nCoreListener listeners[] = {{append, &marks[0]}, {append, &marks[1]}};
    for (nCoreListener& listener : listeners)
        engine.core_listeners.Append(&listener);

    std::string heard;
    engine.BroadcastCoreMessage(nCoreMessage::GeometryRead, &heard);
    EXPECT_EQ(heard, "ab");
}

} // namespace
