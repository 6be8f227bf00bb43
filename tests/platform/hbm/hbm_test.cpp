/*
 * Drives the home menu frame by frame with made-up buttons and pointer positions, and checks which
 * choice ends it. The fixture creates and opens the menu, and a further HBMInit opens it afresh
 * within a test. Frame passes on what is held, so a press is a change from one call to the next.
 * The last two tests look at drawing: the menu's must restore the graphics state, and the stop
 * screen must show its text.
 */
#include "platform/gx/gx.h"
#include "platform/gx/state.h"
#include "platform/hbm/hbm.h"
#include "platform/tv/stop_screen.h"
#include "support/platform/console_test.h"
#include "support/platform/tv_pictures.h"

namespace {

class HbmTest : public ConsoleTest {
protected:
    HbmTest()
    {
        const HBMDataInfo info;
        HBMCreate(&info);
        HBMInit();
    }

    HBMSelectBtnNum Frame(uint32_t held, Vec2 pointer = {})
    {
        const KPADStatus status{.hold = held};
        HBMControllerData controllers;
        // Only the second controller is filled in, and its status is a local that is gone once
        // this call returns.
        controllers[1] = {&status, pointer};
        return HBMCalc(&controllers);
    }
};

TEST_F(HbmTest, EndsWithTheChoiceAtThePressThatMakesIt)
{
    // The menu stays open up to each case's last frame, which gives the choice, or -1 when it is still open.
    const std::pair<std::vector<uint32_t>, int> cases[] = {
        {{WPAD_BUTTON_HOME, WPAD_BUTTON_HOME, 0}, -1},
        {{WPAD_BUTTON_HOME, 0, WPAD_BUTTON_HOME}, 0},
        {{0, WPAD_BUTTON_A}, 0},
        {{0, WPAD_BUTTON_DOWN, WPAD_BUTTON_DOWN, WPAD_BUTTON_A}, 2},
        {{0, WPAD_BUTTON_UP, WPAD_BUTTON_A}, 1},
        {{0, WPAD_BUTTON_UP, WPAD_BUTTON_B}, 0},
        // Whatever else is held, from before the opening or since.
        {{WPAD_BUTTON_RIGHT, WPAD_BUTTON_RIGHT | WPAD_BUTTON_HOME}, 0},
        {{WPAD_BUTTON_B | WPAD_BUTTON_C, WPAD_BUTTON_B | WPAD_BUTTON_C | WPAD_BUTTON_HOME}, 0},
        {{0, WPAD_BUTTON_RIGHT, WPAD_BUTTON_RIGHT | WPAD_BUTTON_A}, 0},
        {{0, WPAD_BUTTON_C, WPAD_BUTTON_C | WPAD_BUTTON_B}, 0},
        {{0, WPAD_BUTTON_DOWN, WPAD_BUTTON_DOWN | WPAD_BUTTON_A}, 2},
    };
    // HOME held since the first frame leaves the menu open, while HOME, nothing, HOME closes it
    // with 0.
    for (const auto& [frames, choice] : cases) {
        HBMInit();
        for (size_t frame = 0; frame + 1 < frames.size(); ++frame)
            EXPECT_EQ(Frame(frames[frame]), HBM_SELECT_NULL);
        EXPECT_EQ(Frame(frames.back()), choice);
        EXPECT_EQ(HBMGetSelectBtnNum(), choice);
    }
}

TEST_F(HbmTest, OnlyAMovingPointerChooses)
{
    constexpr Vec2 on_quit{0, 0.3f};
    // The pointer rests on quit from the first frame and never moves, so A takes the default
    // choice.
    Frame(0, on_quit);
    Frame(WPAD_BUTTON_A, on_quit);
    EXPECT_EQ(Frame(0, on_quit), HBM_SELECT_RESUME);

    HBMInit();
    // Now the pointer starts elsewhere and reaches quit in the same frame as A, which is movement
    // enough.
    Frame(0, {-1, -1});
    Frame(WPAD_BUTTON_A, on_quit);
    EXPECT_EQ(Frame(0, on_quit), HBM_SELECT_QUIT);
}

TEST_F(HbmTest, ABlackOutEndsWithResetWhateverIsHeld)
{
    Frame(0);
    Frame(WPAD_BUTTON_HOME);
    // The press of HOME has already chosen to resume, and the black out must replace that choice.
    HBMStartBlackOut();
    // The limit of 60 frames turns a black out that never ends into a failure, not a hang.
    for (int frame = 0; frame < 60 && HBMGetSelectBtnNum() == HBM_SELECT_NULL; ++frame)
        Frame(WPAD_BUTTON_HOME);
    EXPECT_EQ(HBMGetSelectBtnNum(), HBM_SELECT_RESET);
}

TEST_F(HbmTest, DrawingLeavesNoStateBehind)
{
    GXInit();
    GXSetViewport(1, 2, 3, 4, 0, 1);
    GXSetVtxDesc(GX_VA_NRM, GX_INDEX8);
    const gx::State before = gx::state;
    HBMDraw();
    EXPECT_TRUE(gx::state.draw == before.draw && gx::state.descriptor == before.descriptor &&
                gx::state.formats == before.formats);
}

TEST_F(ConsoleTest, AFatalStopShowsItsTextEvenBeforeTheVideoIsOpen)
{
    console::ShowStopScreen(
        {console::ExitReason::Fatal, std::string(60, 'H') + "\nHHH", {0, 255, 255, 255}, {90, 0, 0, 0}});
    const console::TvPicture picture = console::ReadTv();
    EXPECT_THAT(picture.At(5, 5), LooksLike({90, 0, 0}));
    // Three lines, of which the first is full.
    EXPECT_THAT(FindPatch(picture, {0, 255, 255}, 60), Spans(55, 203, 585, 275, 10));
}

} // namespace
