/*
 * Measures the 2D scene: drawing many nested sprites, leaving an unchanged window alone, and
 * repainting a window full of text. Both window budgets start from the same skinned paragraph
 * window, which has already been through one frame. What they time or count is therefore an update
 * and not the first painting.
 */
#include "budget.h"
#include "support/platform/test_console.h"
#include "support/ui/test_ui.h"

namespace {

struct Stage : TestConsole, TestUi {
    /// A skinned window of 1024 x 512 around a justified paragraph of 1,000 characters.
    nWindow* AddParagraphWindow()
    {
        std::string text;
        while (text.size() < 1000)
            text += "Sphinx of black quartz, judge my vow; how vexingly quick daft zebras jump! ";
        text.resize(1000);

        auto* paragraph = New<nTextWidget>(text.c_str(), nullptr, 24);
        // The state is a copy; changes to it take effect only through SetTextState.
        TextState look = paragraph->GetTextState();
        look.format = TextFormatParagraph;
        look.align = TextAlignJustify;
        paragraph->SetTextState(look);

        TestSkin::Apply(scene, files);
        nWindow* window = AddWindow({1024, 512});
        window->SetBaseWidget(paragraph);
        Frame();
        return window;
    }
};

} // namespace

BUDGET(SpriteTime, "Render of 500 sprites, in chains of 10", AtMost(0.5, "ms"))
{
    Stage stage;
    const nNull_Renderer idle(stage.engine, true);
    nSprite2D* parent = nullptr;
    for (int i = 0; i < 500; ++i) {
        // Sprites 0, 10, 20 and so on have no parent and start a new chain; the others hang on the
        // sprite before, so the last of a chain combines ten offsets and rotations.
        parent = stage.AddSprite({3, 4}, {16, 16}, i % 10 == 0 ? nullptr : parent);
        parent->SetRotation(0.1f);
    }
    return 1e3 * Seconds([&] { stage.scene.Render(false); });
}

BUDGET(CleanWindow, "A clean window: repaints and uploads", AtMost(0, "calls"))
{
    Stage stage;
    nPicture& cache = *stage.AddParagraphWindow()->GetTexture();
    constexpr nPixel mark{1, 2, 3, 4};
    // A repaint would overwrite this odd pixel in the window's cached picture. If it is gone after
    // the next frame, that adds 1 to the uploads counted.
    cache.SetPixel(500, 500, mark);
    stage.Frame();
    return (cache.GetPixel(500, 500) != mark) + stage.renderer.Count("BlitToTexture");
}

BUDGET(RepaintTime, "Repaint of a 1024 x 512 window with 1,000 characters", AtMost(4, "ms"))
{
    Stage stage;
    nWindow* window = stage.AddParagraphWindow();
    // Done before the timing, so that the conversion is not part of the repaint.
    window->GetTexture()->Convert(nPixelFormat::ARGB8);
    return 1e3 * Seconds([&] { window->Invalidate(); }, [&] { window->Render(nullptr); });
}
