#pragma once

#include "foundation/math/color.h"
#include "ui/sprite.h"
#include "ui/widget/text_widget.h"

/// A sprite that paints its own texture, the cache: a background, a tree of widgets and a title. It repaints when it is
/// rendered with a dirty tree, and uploads only what it has repainted.
///
/// The cache measures a power of two each way, and its top-left corner is the window's. Its pixel format is whatever
/// the renderer made of it.
class nWindow final : public nSprite2D {
public:
    ~nWindow() override;

    nWindow* AsWindow() override { return this; }

    /// The cache is replaced only when the window outgrows it; if no picture can be that large, the old one stays.
    void SetSize(float width, float height) override;
    nRect<int> GetRect() const override;

    nTextWidget& GetTitle() { return title; }
    nWidget* GetBaseWidget() const { return base_widget.get(); }
    /// Takes over an unattached widget, or one from the present tree, and destroys the rest of that tree.
    /// False, and no change, for null or a widget that has another owner.
    bool SetBaseWidget(nWidget* widget);
    /// See `nWidget::GetChild`.
    nWidget* GetChild(unsigned child_id) const;

    /// Fills a window that has neither a frame nor a picture.
    void SetBackgroundColor(const nColor& color);
    /// The picture, shared through the resource set, takes the place of frame and title bar. Null only clears
    /// `StyleNonSkinned`.
    void SetBackgroundPicture(const char* path);
    nPicture* GetBackgroundPicture() const;

    /// Has the next `Render` repaint everything.
    void Invalidate();
    /// Repaints the background alone.
    void Compose();
    /// Hands the cache's pixels to the renderer, whose copy is the texture that is drawn.
    void UploadCache();
    /// With a null renderer it lays out and paints, and leaves the upload for later.
    void Render(nRenderer* renderer) override;

private:
    friend class nScene2D;

    nWindow(nScene2D& owner, nWindow* first_parent, int window_id, const char* title_text,
            const nVector2* first_position, const nVector2* first_size);

    void StyleTitle();
    void GrowCache(float width, float height);
    bool HasTitleBar() const;
    nRect<int> GetClientArea() const;
    void Repaint();

    nTextWidget title;
    std::unique_ptr<nTexture> cache;
    std::unique_ptr<nWidget> base_widget;
    nColor background_color{0, 0, 0, 0};
    ntWeakRef<nPicture> background_picture;
};
