/*
 * Keeps a text with its look and paints it into a picture. Setters store a value and mark the
 * widget dirty. `Refresh` then gives a provisional measure, and `Compose` formats, places and
 * paints the text, which leaves the widget clean.
 */
#include "ui/widget/text_widget.h"

#include "picture/pixel_format.h"
#include "ui/scene2d.h"
#include "ui/text/text_renderer.h"

nTextWidget::nTextWidget(nScene2D& owner, int widget_id, const char* first_text, nWindowSystemFont* font, int font_size)
    : nWidget(owner, widget_id, nWidgetType::Text), text(first_text)
{
    horizontal_alignment = WidgetAlignStretch;
    text_state.font = font ? font : nScene2D::GetDefaultFont();
    // A start of 0 makes any other `font_size` a change, so that the call below passes it on to
    // the font instead of returning early.
    text_state.size = 0;
    SetFontSize(font_size);
    SetFontColor(1, 1, 1, 1);
}

void nTextWidget::SetText(const char* new_text)
{
    text = new_text;
    Invalidate();
}

void nTextWidget::SetTextState(const TextState& new_state)
{
    if (std::exchange(text_state, new_state) != new_state)
        Invalidate();
}

void nTextWidget::SetFont(nWindowSystemFont* font)
{
    if (std::exchange(text_state.font, font) != font)
        Invalidate();
}

void nTextWidget::SetFontSize(int size)
{
    if (std::exchange(text_state.size, size) == size)
        return;
    if (text_state.font)
        text_state.font->SetPixelSize(size);
    Invalidate();
}

void nTextWidget::SetFontColor(float r, float g, float b, float a)
{
    const nPixel color = nPixel::FromFloats(r, g, b, a);
    text_state.r = color.r;
    text_state.g = color.g;
    text_state.b = color.b;
    text_state.a = color.a;
    Invalidate();
}

void nTextWidget::Refresh()
{
    if (dirty && text_state.font)
        output_rect = nScene2D::GetTextBoundRect(text.c_str(), text_state.font);
}

void nTextWidget::Compose(nPicture* picture, nRect<int> area)
{
    // Only the size of the formatted text counts here. Under the default stretch, a text 40 wide
    // in an area from 0 to 100 gets the whole 0 to 100.
    const nRect<int> placed = FormatOutputRect(TextRenderer::Format(text.c_str(), text_state, area), area);
    output_rect = TextRenderer::Compose(picture, text.c_str(), text_state, placed, area);
    dirty = false;
}
