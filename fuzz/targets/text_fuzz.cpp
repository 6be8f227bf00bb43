/*
 * Formats, draws and measures the input's text in the default font on a small picture.
 */
#include "harness.h"
#include "picture/picture.h"
#include "support/ui/test_ui.h"
#include "ui/text/text_renderer.h"

/// The first byte chooses the layout, and the rest is the text.
void Fuzz(std::string_view input)
{
    Lasting<TestUi>();
    if (input.empty())
        return;
    const auto layout = static_cast<std::uint8_t>(input[0]);
    const std::string text(input.substr(1));

    TextState state;
    state.font = nScene2D::GetDefaultFont();
    // One byte holds three choices: 3 formats, 4 alignments, and a column width of 0 to 21. A byte
    // of 100 gives format 1, alignment 1 and width 8.
    state.format = static_cast<TextFormat>(layout % 3);
    state.align = static_cast<TextAlign>(layout / 3 % 4);
    state.column_width = layout / 12;

    nPicture picture;
    picture.AllocAs(96, 48, nPixelFormat::RGBA8);
    const nRect<int> area = picture.GetRect().Offset(-4, -4);
    TextRenderer::Format(text.c_str(), state, area);
    TextRenderer::Compose(&picture, text.c_str(), state, area, area);
    nScene2D::GetTextBoundRect(text.c_str(), state.font);
}
