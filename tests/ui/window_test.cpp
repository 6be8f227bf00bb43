/*
 * Checks when a window repaints and uploads its cached texture, and what ends up in it. The tests
 * change a window or its widgets, draw a frame of the scene, then count the uploads that a
 * recording renderer saw or examine the texture's pixels. An upload count covers one frame, so the
 * sum over two frames tells a change that settles, 1, from one that repeats, 2.
 */
#include "support/ui/ui_test.h"
#include "ui/widget/drawable_widget.h"
#include "ui/widget/sizer_widget.h"

#include <gmock/gmock.h>

namespace {

using Rect = nRect<int>;
using testing::ElementsAre;

/// Changes the order of a texture's bytes at set-up, as the console's renderer does.
struct ConvertingRenderer : RecordingRenderer {
    using RecordingRenderer::RecordingRenderer;

    bool SetupTexture(nTexture* texture) override
    {
        return texture->Convert(nPixelFormat::ARGB8) && RecordingRenderer::SetupTexture(texture);
    }
};

class Window : public UiTest {
protected:
    std::size_t UploadsInAFrame()
    {
        Frame();
        return renderer.blits.size();
    }

    // Ignores how opaque a visible pixel is, since the alpha of a window's interior varies by row.
    static Rect BoxOf(const nWindow* window, nPixel color)
    {
        return BoxAround(*window->GetTexture(), [color](nPixel pixel) {
            return pixel.a != 0 && pixel.r == color.r && pixel.g == color.g && pixel.b == color.b;
        });
    }
};

TEST_F(Window, CacheIsReplacedOnlyWhenOutgrown)
{
    nWindow* window = scene.AddWindow(nullptr, 0, nullptr);
    EXPECT_EQ(window->GetTitle().GetText(), "Titleless Window");
    window->SetTexture(texture);
    engine.DeleteResources();
    EXPECT_EQ(window->GetTexture()->GetRect(), (Rect{0, 0, 512, 256}));
    window->SetBackgroundColor(nColor::Red);
    EXPECT_EQ(UploadsInAFrame(), 1u);

    // Both sides grow to a power of two: 600 x 300 needs 1024 x 512, and 100 x 100 still fits in
    // that. 100 x 600 does not, and its cache is sized afresh, so the width drops to 128. The
    // absurd sizes at the end leave the cache as it is.
    const std::tuple<nVector2, Rect, unsigned> steps[] = {
        {{600, 300}, {0, 0, 1024, 512}, 1}, {{100, 100}, {0, 0, 1024, 512}, 0},    {{100, 600}, {0, 0, 128, 1024}, 1},
        {{-5, NAN}, {0, 0, 128, 1024}, 0},  {{1e9f, 1e30f}, {0, 0, 128, 1024}, 0},
    };
    for (const auto& [size, cache, uploads] : steps) {
        window->SetSize(size.x, size.y);
        EXPECT_EQ(UploadsInAFrame(), uploads);
        EXPECT_EQ(window->GetTexture()->GetRect(), cache);
        // The background fills the whole texture, not just the window's part of it.
        EXPECT_EQ(BoxOf(window, {255, 0, 0}), cache);
    }
}

TEST_F(Window, UploadsOnlyAfterAChange)
{
    TestSkin::Apply(scene, files);
    nWindow* window = AddWindow({200, 100});
    auto* sizer = New<nVSizerWidget>();
    auto* text = New<nTextWidget>("Score");
    window->SetBaseWidget(sizer);
    EXPECT_EQ(UploadsInAFrame() + UploadsInAFrame(), 2u) << "an empty sizer stays dirty";
    sizer->Add(text);
    EXPECT_EQ(UploadsInAFrame() + UploadsInAFrame(), 1u);

    text->SetFontSize(16);
    // An equal state counts as no change even when it is another object, and a new title does not
    // cause an upload by itself.
    text->SetTextState(TextState(text->GetTextState()));
    window->GetTitle().SetText("Other");
    EXPECT_EQ(UploadsInAFrame(), 0u);

    text->SetText("More");
    renderer.Forget();
    // Painting without a renderer clears the text's mark but uploads nothing; the window has to
    // remember the missing upload until the next frame.
    window->Render(nullptr);
    EXPECT_FALSE(text->IsDirty());
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_EQ(UploadsInAFrame() + UploadsInAFrame(), 1u);

    text->SetHidden(true);
    EXPECT_EQ(UploadsInAFrame() + UploadsInAFrame(), 2u) << "a hidden widget stays dirty";
}

TEST_F(Window, UploadsFrameBitmapAndTextInTheRenderersByteOrder)
{
    ConvertingRenderer converting(engine);
    TestSkin::Apply(scene, files);
    files.Put("icon.tga", FlatTga(20, 20, {255, 128, 0, 255}));
    nWindow* window = AddWindow({203, 132});
    auto* row = New<nHSizerWidget>();
    auto* text = New<nTextWidget>("~~Color(0,255,255,255)Hello,\nworld");
    row->Add(New<nBitmapWidget>("icon.tga"));
    row->Add(text);
    row->draw_delimiter = true;
    window->SetBaseWidget(row);
    scene.Render(false);
    KeepForViewing(*window->GetTexture(), "window");

    ASSERT_EQ(converting.blits.size(), 1u);
    // Gives the four bytes of one pixel, alpha first. A row is as long as the texture is wide,
    // which is more than the window's width.
    const auto uploaded = [&](int x, int y) {
        const RecordingRenderer::Blit& blit = converting.blits[0];
        return std::span(static_cast<const std::uint8_t*>(blit.pixels) + 4 * (y * blit.width + x), 4);
    };
    EXPECT_THAT(uploaded(10, 0), ElementsAre(255, 40, 80, 200));
    EXPECT_THAT(uploaded(0, 24), ElementsAre(254, 200, 60, 40));
    EXPECT_THAT(uploaded(55, 76), ElementsAre(255, 255, 128, 0));
    EXPECT_THAT(uploaded(203, 50), ElementsAre(0, 0, 0, 0));

    EXPECT_EQ(BoxOf(window, TestSkin::top), (Rect{8, 0, 195, 24}));
    EXPECT_EQ(BoxOf(window, TestSkin::left), (Rect{0, 24, 8, 124}));
    EXPECT_EQ(BoxOf(window, TestSkin::right), (Rect{195, 24, 203, 124}));
    EXPECT_EQ(BoxOf(window, TestSkin::bottom), (Rect{8, 124, 195, 132}));
    EXPECT_EQ(BoxOf(window, TestSkin::fill), (Rect{8, 24, 195, 124}));
    EXPECT_EQ(BoxOf(window, TestSkin::corner), (Rect{0, 0, 203, 132}));
    // The interior starts at 8, 24; its contents begin 4 rows lower, and the sizer's border of 2
    // then gives 10, 30.
    EXPECT_EQ(row->GetOutputRect(), (Rect{10, 30, 193, 122}));

    const Rect cyan = BoxAround(*window->GetTexture(), [](nPixel p) { return p.r < 20 && p.g > 240 && p.b > 240; });
    EXPECT_FALSE(cyan.IsEmpty());
    EXPECT_EQ(cyan.Intersection(text->GetOutputRect()), cyan);
    // Red above 150 tells the title from the cyan text and from the bar, whose red is 40.
    const Rect title = BoxAround(*window->GetTexture(), [](nPixel p) { return p.r > 150 && p.g < 240 && p.b > 220; });
    EXPECT_NEAR((title.x0 + title.x1) / 2.0, 203 / 2.0, 2);
    EXPECT_LE(title.y1, TestSkin::title_bar_height);

    // Of the 100 interior rows, the ramp is deepest at the 70th.
    EXPECT_NEAR(uploaded(9, 24 + 35)[0], 255 * 0.925, 2);
    // Column 9 lies between the frame and the row, so no widget covers it. Alpha falls from 1 to
    // 0.85 at row 70 and is halfway, 0.925, at rows 35 and 85.
    EXPECT_NEAR(uploaded(9, 24 + 70)[0], 255 * 0.85, 2);
    EXPECT_NEAR(uploaded(9, 24 + 85)[0], 255 * 0.925, 2);
}

TEST_F(Window, EdgesRepeatFromTheirFirstPixel)
{
    std::vector<std::uint8_t> striped = FlatTga(3, 3, {0, 0, 0, 255});
    // Pixel i gets blue i, since the pixels follow the 18 bytes of the TGA header and store blue
    // first.
    for (int i = 0; i < 9; ++i)
        striped[18 + 4 * i] = static_cast<std::uint8_t>(i);
    files.Put("s.tga", striped);
    const char* s = "s.tga";
    ASSERT_TRUE(scene.SetSkin(s, s, s, s, s, s, s, s, 0, 0, 0, 0, 0, ""));
    nWindow* window = AddWindow({11, 11});
    window->Compose();

    std::vector<int> bottom, right;
    for (int i = 0; i < 11; ++i) {
        bottom.push_back(window->GetTexture()->GetPixel(i, 8).b);
        right.push_back(window->GetTexture()->GetPixel(8, i).b);
    }
    // The corners take 3 pixels at each end. The 5 between them start the edge picture afresh and
    // cut its second copy after 0, 1.
    EXPECT_THAT(bottom, ElementsAre(0, 1, 2, 0, 1, 2, 0, 1, 0, 1, 2));
    EXPECT_THAT(right, ElementsAre(0, 3, 6, 0, 3, 6, 0, 3, 0, 3, 6));
}

TEST_F(Window, ABackgroundPictureReplacesFrameAndTitleUntilItIsUnloaded)
{
    TestSkin::Apply(scene, files);
    files.Put("paper.tga", FlatTga(30, 500, {1, 2, 3, 4}));
    nWindow* window = AddWindow({100, 60});
    nWidget* content = New<nSpacerWidget>();
    window->SetBaseWidget(content);
    window->SetBackgroundColor(nColor::Blue);
    window->SetBackgroundPicture("paper.tga");
    Frame();
    // The picture is not scaled, and the blue is not painted beside it. It is cut at the texture's
    // 64 rows, not at the window's 60.
    EXPECT_EQ(InkBox(*window->GetTexture()), (Rect{0, 0, 30, 64}));
    EXPECT_EQ(content->GetOutputRect(), (Rect{0, 0, 100, 60}));

    scene.UnloadPicture("paper.tga");
    window->Invalidate();
    Frame();
    // Unloaded but not yet cleared, the picture gives way to the colour, not to the frame;
    // clearing it brings the skin back.
    EXPECT_EQ(window->GetTexture()->GetPixel(0, 0), (nPixel{0, 0, 255, 255}));
    window->SetBackgroundPicture(nullptr);
    Frame();
    EXPECT_EQ(window->GetTexture()->GetPixel(0, 0), TestSkin::corner);
    EXPECT_EQ(content->GetOutputRect(), (Rect{8, 28, 92, 52}));
}

TEST_F(Window, AShadedOneShowsOnlyItsTopEdge)
{
    TestSkin::Apply(scene, files);
    nWindow* window = AddWindow({128, 96});
    window->state.Add(nSprite2D::Shaded);
    Frame();
    EXPECT_EQ(window->GetRect(), (Rect{0, 0, 128, 24}));
    // The cache is 128 x 128, so 24 rows reach 24 / 128 of its height.
    EXPECT_EQ(renderer.triangles[0].uvs->back(), nUV(0, 24.0f / 128));
    EXPECT_EQ(renderer.triangles[0].color->a, 0.5f);
}

TEST_F(Window, AnySizeTakesASkin)
{
    TestSkin::Apply(scene, files);
    for (const float width : {-1e30f, 1.0f, 9.0f, 1e30f}) {
        for (const float height : {NAN, 2.0f, 33.0f, 1e30f}) {
            nWindow* window = AddWindow({4, 4});
            window->SetBaseWidget(New<nTextWidget>("text"));
            window->SetSize(width, height);
            AddWindow({width, height});
            Frame();
            // Windows from earlier rounds are unchanged and do not upload again, so the first
            // upload belongs to this window. With no upload, at throws and the test fails.
            EXPECT_EQ(renderer.blits.at(0).texture, window->GetTexture());
        }
    }
}

} // namespace
