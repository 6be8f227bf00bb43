/*
 * Checks what reaches the TV: the black screen, screenshots, the picture inside a window, and the
 * message when drawing is impossible. The tests draw a card of known colours, then look for its
 * patches in the picture from ReadTv, in a saved file or in a grab of a virtual display.
 */
#include "platform/tv/tv.h"

#include "platform/gx/gx.h"
#include "platform/tv/window.h"
#include "platform/vi/vi.h"
#include "support/platform/console_test.h"
#include "support/platform/flat_drawing.h"
#include "support/platform/tv_pictures.h"
#include "support/platform/virtual_display.h"

#include <SDL.h>

namespace {

constexpr GXColor black{0, 0, 0, 255}, red{255, 0, 0, 255}, blue{0, 0, 255, 255};

using TvTest = ConsoleTest;

/// Blue, with the top left quarter red.
console::TvPicture ShowTestCard()
{
    StartFlatDrawing();
    FillRectangle(0, 0, 640, 480, blue);
    FillRectangle(0, 0, 320, 240, red);
    return ShowFlatDrawing();
}

GXColor CentreAfterRetrace()
{
    VIWaitForRetrace();
    return CentreOf(console::ReadTv());
}

TEST_F(TvTest, GoesBlackAfterAFlushAndComesBackWithoutOne)
{
    ShowTestCard();
    // The setting takes two steps: VIFlush hands it over and the next retrace applies it. A
    // retrace without a flush, and a flush without a retrace, both still show blue.
    VISetBlack(true);
    EXPECT_EQ(CentreAfterRetrace(), blue);
    VIFlush();
    EXPECT_EQ(CentreOf(console::ReadTv()), blue);
    EXPECT_EQ(CentreAfterRetrace(), black);
    VISetBlack(false);
    EXPECT_EQ(CentreAfterRetrace(), blue);
}

TEST_F(TvTest, ScreenshotsHaveTheShapeOfTheTv)
{
    // At 16:9, 480 lines call for 853.3 columns, taken up to 854.
    for (const auto& [widescreen, width] : {std::pair(false, 640), {true, 854}}) {
        PowerCycle({.settings = {.widescreen = widescreen}});
        ShowTestCard();
        ASSERT_TRUE(console::SaveScreenshot(ScratchPath("tv.png")));
        const console::TvPicture picture = LoadScreenshot(ScratchPath("tv.png"));
        EXPECT_EQ(std::pair(picture.width, picture.height), std::pair(width, 480));
        EXPECT_THAT(FindPatch(picture, red), Spans(0, 0, width / 2.0, 240));
    }
    EXPECT_FALSE(console::SaveScreenshot(ScratchPath("no/such/folder.png")));
}

TEST_F(TvTest, AWindowShowsTheSamePictureBetweenBarsAndPassesOnItsEvents)
{
    const VirtualDisplay display(1200, 720);
    ASSERT_TRUE(display.IsRunning());
    PowerCycle({.headless = false});
    const console::TvPicture in_window = ShowTestCard();

    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // At 600 lines a 4:3 picture is 800 wide, which leaves bars of 200 on both sides of the 1200.
    SDL_SetWindowSize(window, 1200, 600);
    SDL_SetWindowPosition(window, 0, 0);
    SDL_Event quit{SDL_QUIT};
    SDL_PushEvent(&quit);
    int closes = 0;
    console::SetWindowEventHook([&](const SDL_Event& event) { closes += event.type == SDL_QUIT; });
    const auto has_moved = [&] { return FindPatch(display.Grab(), red).left == 200; };
    // The resize reaches the screen with a delay, so this polls, with a limit. The first round
    // runs regardless, so that the quit event is handled even if the picture already fits.
    for (int tries = 0; tries == 0 || (tries < 500 && !has_moved()); ++tries) {
        VIWaitForRetrace();
        SDL_Delay(20);
    }
    // The hook refers to a local variable and must not outlive it.
    console::SetWindowEventHook(nullptr);

    EXPECT_EQ(closes, 1);
    EXPECT_THAT(FindPatch(display.Grab(), red), Spans(200, 0, 600, 300));
    EXPECT_THAT(FindPatch(display.Grab(), blue), Spans(200, 0, 1000, 600));
    // Picture coordinates run from -1 to 1 and grow downwards: x = 200 is the left edge, and y =
    // 450 of 600 gives 2 x 0.75 - 1 = 0.5.
    EXPECT_NEAR(console::WindowToPicture(200, 450).x, -1, 0.01);
    EXPECT_NEAR(console::WindowToPicture(200, 450).y, 0.5, 0.01);

    PowerCycle();
    EXPECT_TRUE(ShowTestCard().pixels == in_window.pixels);
}

TEST(TvDeathTest, AHostThatCannotDrawGetsOneClearMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the child of a death test, so its changes to the environment do not reach the other
    // tests. Both variables are cleared so that the given one decides.
    const auto start = [](bool headless, const char* variable, const char* value) {
        unsetenv("DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        setenv(variable, value, true);
        console::PowerOn({.headless = headless});
        VIInit();
    };
    EXPECT_EXIT(start(false, "WAYLAND_DISPLAY", "none"), testing::ExitedWithCode(1), "needs a display, or --headless");
    EXPECT_EXIT(start(true, "SDL_VIDEO_EGL_DRIVER", "none.so"), testing::ExitedWithCode(1), "needs OpenGL 3.3");
}

} // namespace
