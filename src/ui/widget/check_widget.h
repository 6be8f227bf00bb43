#pragma once

#include "ui/widget/drawable_widget.h"
#include "ui/widget/text_widget.h"

/// A box with a label. The box shows "ui/ui_check_true.tga" or "ui/ui_check_false.tga".
class nCheckWidget final : public nWidget {
public:
    /// The font is looked up by `nScene2D::GetFont`.
    nCheckWidget(nScene2D& owner, int widget_id, const char* text, const char* font_name, bool first_state);

    bool GetState() const { return state; }
    void SetState(bool checked);
    nTextWidget& GetLabel() { return label; }

    void Invalidate() override;
    void Refresh() override;
    void Compose(nPicture* picture, nRect<int> area) override;

private:
    nBitmapWidget box;
    nTextWidget label;
    bool state = false;
};
