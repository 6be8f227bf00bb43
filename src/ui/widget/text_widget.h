#pragma once

#include "ui/text/text_state.h"
#include "ui/widget/widget.h"

/// A text, white and stretched across its area by default. See `TextRenderer` for what it may contain.
class nTextWidget final : public nWidget {
public:
    static constexpr int default_font_size = 16;

    /// A null font stands for the default one.
    nTextWidget(nScene2D& owner, int widget_id, const char* first_text, nWindowSystemFont* font = nullptr,
                int font_size = default_font_size);

    const nString& GetText() const { return text; }
    void SetText(const char* new_text);
    const TextState& GetTextState() const { return text_state; }
    /// This and the next two leave the widget clean when they change nothing.
    void SetTextState(const TextState& new_state);
    void SetFont(nWindowSystemFont* font);
    void SetFontSize(int size);
    /// Channels are 0..1.
    void SetFontColor(float r, float g, float b, float a);

    /// Until it is composed, a dirty text has its one-line measure for an output rectangle.
    void Refresh() override;
    /// Paints even when the widget is clean or hidden.
    void Compose(nPicture* picture, nRect<int> area) override;

private:
    nString text;
    TextState text_state;
};
