#include "support/picture/picture_files.h"
#include "support/render/render_test.h"
#include "support/ui/ui_files.h"
#include "ui/scene2d.h"
#include "ui/widget/text_widget.h"
#include "ui/window.h"

namespace {

/// Takes two frames, since an upload is applied only at the end of the one that asked for it.
console::TvPicture Shoot2D(TestStage& stage, nScene2D& scene)
{
    console::TvPicture tv;
    for (int frame = 0; frame < 2; ++frame) {
        stage.renderer.Clear(0, 0, 0, 1, false);
        scene.Render(false);
        tv = stage.Show();
    }
    return tv;
}

class UserInterface : public RenderTest {
protected:
    console::TvPicture Shoot2D() { return ::Shoot2D(*this, scene); }

    TestFonts fonts{files};
    nScriptMaster master;
    nScene2D scene{engine, master};
};

GXColor OnTv(nPixel pixel)
{
    return {pixel.r, pixel.g, pixel.b, pixel.a};
}

/// The frame buffer has 640 columns for a width of 608 square pixels.
testing::Matcher<Patch> Covers(double left, double top, double right, double bottom)
{
    constexpr double stretch = 640.0 / 608;
    return Spans(left * stretch, top, right * stretch, bottom, 1.5);
}

TEST_F(UserInterface, ASkinnedWindowWithTextReachesTheTv)
{
    scene.reference_resolution = renderer.GetDimensions();
    ASSERT_TRUE(TestSkin::Apply(scene, files));
    const nVector2 position{100, 80}, size{400, 240};
    nWindow* window = scene.AddWindow(nullptr, 0, "Options", &position, &size);
    auto* text = nWidget::New<nTextWidget>(scene, 1, "Press ~~Color(255,0,255,255)A\nto continue", nullptr, 48);
    window->SetBaseWidget(text);

    console::TvPicture tv = Shoot2D();
    nPicture view;
    view.SetData(tv.pixels.data(), tv.width, tv.height, nPixelFormat::RGBA8);
    KeepForViewing(view, "window_on_tv");
    EXPECT_THAT(FindPatch(tv, OnTv(TestSkin::corner)), Covers(100, 80, 500, 320));
    EXPECT_THAT(FindPatch(tv, OnTv(TestSkin::bottom)), Covers(108, 312, 492, 320));
    const Patch letters = FindPatch(tv, {255, 0, 255, 255}, 8);
    EXPECT_GT(letters.count, 1000);
    EXPECT_GE(letters.top, 80 + text->GetOutputRect().y0);
    EXPECT_LE(letters.bottom, 80 + text->GetOutputRect().y1);

    // This upload is still waiting when its cache is replaced.
    text->SetText("gone");
    window->Render(&renderer);
    window->SetSize(400, 300);
    const console::TvPicture next = Shoot2D();
    EXPECT_THAT(FindPatch(next, OnTv(TestSkin::corner)), Covers(100, 80, 500, 380));
    EXPECT_EQ(FindPatch(next, {255, 0, 255, 255}, 8).count, 0);
}

using FrameOnTvTest = ConsoleTest;

/// The reference frame keeps its shape: on a wide TV it is narrowed and centred, unless it is given the TV's shape. A
/// cursor is placed in the TV's own pixels wherever that frame lies.
TEST_F(FrameOnTvTest, TheFrameKeepsItsShapeAndTheCursorItsPlaceOnEitherTv)
{
    constexpr GXColor plate{220, 40, 40, 255}, arrow{40, 220, 90, 255};
    struct Box {
        double left, top, right, bottom;
    };
    // In the TV's square pixels, 608 or 832 of them across and 456 down: a window at (0, 100) that is 200 x 160 of a
    // frame 1280 x 960 (or as wide as that frame is, in the TV's shape), and a 32 x 24 cursor at (100, 100). A 4:3
    // frame on the wide TV is 456 x 4/3 = 608 across, from 112; in its shape the window is 832 x 200 / 1280 = 130.
    const struct {
        bool widescreen;
        bool frame_of_the_tv;
        float tv_width;
        Box window, cursor;
    } cases[] = {
        {false, false, 608, {0, 47.5, 95, 123.5}, {100, 100, 132, 124}},
        {true, false, 832, {112, 47.5, 207, 123.5}, {100, 100, 132, 124}},
        {true, true, 832, {0, 47.5, 130, 123.5}, {100, 100, 132, 124}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        PowerCycle({.settings = {.widescreen = c.widescreen}});
        TestStage stage;
        ASSERT_EQ(stage.renderer.GetDimensions(), nVector2(c.tv_width, 456));
        stage.files.Put("plate.tga", FlatTga(512, 256, {plate.r, plate.g, plate.b, plate.a}));
        stage.files.Put("cursor.tga", FlatTga(32, 24, {arrow.r, arrow.g, arrow.b, arrow.a}));

        nScriptMaster master;
        nScene2D scene{stage.engine, master};
        if (c.frame_of_the_tv)
            scene.reference_resolution = {1280 * c.tv_width / 608, 960};
        const nVector2 position{0, 100}, size{200 * scene.reference_resolution.x / 1280, 160};
        scene.AddWindow(nullptr, 0, "", &position, &size)->SetBackgroundPicture("plate.tga");
        scene.SetCursor("cursor.tga");
        scene.GetCursorWindow()->SetPosition(100, 100);

        const console::TvPicture tv = Shoot2D(stage, scene);
        // The frame buffer has 640 columns however wide the TV is.
        const double stretch = tv.width / c.tv_width;
        const auto on_tv = [&](const Box& box) {
            return Spans(box.left * stretch, box.top, box.right * stretch, box.bottom, 1.5);
        };
        EXPECT_THAT(FindPatch(tv, plate), on_tv(c.window));
        EXPECT_THAT(FindPatch(tv, arrow), on_tv(c.cursor));
    }
}

} // namespace
