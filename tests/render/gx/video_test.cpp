/*
 * Checks the video mode chosen for each TV setting and the way finished frames reach the screen.
 * The first test restarts the console per case, compares the render mode and times sixty frames;
 * the second samples the TV from a periodic alarm while frames of uneven cost are drawn.
 */
#include "platform/os/interrupt.h"
#include "support/render/render_test.h"

#include <map>
#include <set>

namespace {

using console::TvStandard;

using VideoTest = ConsoleTest;

TEST_F(VideoTest, TheSettingsChooseTheModeAndTheFrameRate)
{
    // The five numbers are the frame buffer's height, then the picture's x, y, width and height on
    // the TV. The picture is centred in 720 columns: 25 + 670 + 25, or 17 + 686 + 17 when wide.
    // Sixty frames take 1000 ms at 60 Hz and 1200 ms at 50 Hz.
    const struct {
        console::Settings settings;
        VITvFormat format;
        bool progressive;
        std::array<int, 5> xfb_height_and_placement;
        float width;
        int milliseconds;
    } cases[] = {
        {{}, VI_NTSC, false, {456, 25, 12, 670, 456}, 608, 1000},
        {{.tv = TvStandard::Mpal, .widescreen = true, .progressive = true},
         VI_MPAL,
         true,
         {456, 17, 12, 686, 456},
         832,
         1000},
        {{.tv = TvStandard::Pal, .progressive = true}, VI_PAL, false, {542, 27, 16, 666, 542}, 608, 1200},
        {{.tv = TvStandard::Pal, .widescreen = true}, VI_PAL, false, {542, 19, 16, 682, 542}, 832, 1200},
        {{.tv = TvStandard::Pal60, .progressive = true}, VI_EURGB60, true, {456, 25, 12, 670, 456}, 608, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        PowerCycle({.settings = c.settings});
        TestStage stage;
        const GXRenderModeObj& mode = *stage.renderer.render_mode;
        EXPECT_EQ(std::tuple(mode.format, mode.progressive, mode.fbWidth, mode.efbHeight),
                  std::tuple(c.format, c.progressive, 640, 456));
        EXPECT_THAT(c.xfb_height_and_placement,
                    testing::ElementsAre(mode.xfbHeight, mode.viXOrigin, mode.viYOrigin, mode.viWidth, mode.viHeight));
        EXPECT_EQ(stage.renderer.GetDimensions(), nVector2(c.width, 456));

        // The first frame finds a free buffer; each later one waits for a retrace.
        stage.renderer.ShowFrame();
        const OSTime start = console::PeekTime();
        for (int frame = 0; frame < 60; ++frame)
            stage.renderer.ShowFrame();
        EXPECT_NEAR(OSTicksToMicroseconds(console::PeekTime() - start), c.milliseconds * 1000, 500);
    }
}

TEST_F(VideoTest, EveryFrameIsShownInTurnAndNeverWrittenWhileOnScreen)
{
    TestStage stage;
    std::map<std::uint32_t, std::set<int>> seen_by_retrace;
    // Sampling every 4 ms reads each retrace about four times, so a buffer written while on screen
    // would leave two values in one set.
    console::Alarm watcher([&] { seen_by_retrace[VIGetRetraceCount()].insert(CentreOf(console::ReadTv()).r); });
    watcher.SetPeriodic(console::PeekTime(), OSMillisecondsToTicks(4), console::Alarm::Missed::Collapse);

    constexpr int milliseconds_of_work[] = {0, 0, 0, 5, 40, 0, 0, 17, 17, 16, 1, 70, 0, 9, 0};
    std::vector<int> drawn = {0};
    for (const int milliseconds : milliseconds_of_work) {
        drawn.push_back(drawn.back() + 1);
        // The frame's number is its red value; the added half keeps rounding in the conversion
        // from reaching a neighbouring number.
        stage.renderer.Clear((static_cast<float>(drawn.back()) + 0.5f) / 255, 0, 0, 1, false);
        OSSleepTicks(OSMillisecondsToTicks(milliseconds));
        stage.renderer.ShowFrame();
    }
    OSSleepTicks(OSMillisecondsToTicks(50));

    std::vector<int> shown;
    for (const auto& [retrace, frames] : seen_by_retrace) {
        EXPECT_EQ(frames.size(), 1u) << "retrace " << retrace;
        // A slow frame leaves its predecessor up for several retraces, so repeats are merged
        // before the comparison.
        if (shown.empty() || shown.back() != *frames.begin())
            shown.push_back(*frames.begin());
    }
    EXPECT_EQ(shown, drawn);
}

} // namespace
