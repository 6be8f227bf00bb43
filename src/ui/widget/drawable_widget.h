#pragma once

#include "picture/picture.h"
#include "ui/widget/widget.h"

/// Shows a picture, unscaled and cut to its area. Without one it never becomes clean.
class nDrawableWidget : public nWidget {
public:
    nDrawableWidget(nScene2D& owner, int widget_id) : nWidget(owner, widget_id, nWidgetType::Drawable) {}

    /// Null when there is none, or it has been unloaded.
    nPicture* GetPicture() const { return picture; }

    void Refresh() override {}
    void Compose(nPicture* target, nRect<int> area) override;

protected:
    using nWidget::nWidget;

    ntWeakRef<nPicture> picture;
};

/// Shows a picture file, which it shares through the engine's resource set.
class nBitmapWidget final : public nDrawableWidget {
public:
    nBitmapWidget(nScene2D& owner, int widget_id, const char* path);

    /// Returns whether the widget has a picture; a missing file gives an empty one. Once the scene is gone, nothing
    /// can be loaded and the present picture stays.
    bool SetPicture(const char* path);
};

/// Shows a picture of its own, transparent at first. Whoever draws on it calls `Invalidate`.
class nCanvasWidget final : public nDrawableWidget {
public:
    /// A size that no picture can have gives an empty one.
    nCanvasWidget(nScene2D& owner, int widget_id, unsigned width, unsigned height);

private:
    nPicture canvas;
};
