#include "support/picture/picture_files.h"
#include "support/render/render_test.h"
#include "support/ui/ui_files.h"
#include "ui/scene2d.h"
#include "ui/widget/text_widget.h"
#include "ui/window.h"

namespace {

class UserInterface : public RenderTest {
protected:
    /// Takes two frames, since an upload is applied only at the end of the one that asked for it.
    console::TvPicture Shoot2D()
    {
        console::TvPicture tv;
        for (int frame = 0; frame < 2; ++frame) {
            renderer.Clear(0, 0, 0, 1, false);
            scene.Render(false);
            tv = Show();
        }
        return tv;
    }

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

} // namespace
