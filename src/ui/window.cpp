/*
 * Paints a window into a cache in main memory, hands that to the renderer when it has changed, and
 * draws it as a sprite. `Render` drives this: `Repaint` refreshes the widget tree and, if it is
 * dirty, paints background and widgets, then the title goes on top, then comes the upload. Two
 * marks decide what is done: the dirty flag of the base widget and `NeedsUpload`, which
 * `Invalidate` sets together.
 */
#include "ui/window.h"

#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "engine/resource/texture.h"
#include "foundation/core/deferred_delete.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "ui/coordinates.h"
#include "ui/scene2d.h"

namespace {

constexpr nVector2 default_size{320, 200};

} // namespace

nWindow::nWindow(nScene2D& owner, nWindow* first_parent, int window_id, const char* title_text,
                 const nVector2* first_position, const nVector2* first_size)
    : nSprite2D(owner, nullptr, first_parent, window_id, first_position, nullptr),
      title(owner, nWidget::no_id, title_text ? title_text : "Titleless Window"),
      cache(nTexture::New(owner.GetEngine(), "Window Cache", nTextureFormat::Default, nTextureType::Default, true))
{
    StyleTitle();

    cache->LeaveResourceSet();
    cache->flags |= nTexture::Dynamic;
    texture = cache.get();

    const nVector2 wanted = first_size ? *first_size : default_size;
    SetSize(wanted.x, wanted.y);
}

nWindow::~nWindow() = default;

void nWindow::StyleTitle()
{
    const nWindowSkin& skin = GetScene().GetSkin();
    const nColor color = nColor::FromIntegerRGBA(skin.title_color);
    title.SetFontSize(skin.title_font_size);
    title.SetFontColor(color.r, color.g, color.b, color.a);

    // Changing a copy of the present state keeps the size and colour set just above.
    TextState look = title.GetTextState();
    look.font = nScene2D::GetFont(skin.title_font.c_str());
    look.align = TextAlignCenter;
    title.SetTextState(look);
}

void nWindow::SetSize(float width, float height)
{
    GrowCache(width, height);
    if (base_widget)
        base_widget->Invalidate();
    nSprite2D::SetSize(width, height);
}

void nWindow::GrowCache(float width, float height)
{
    // The default window of 320 by 200 gets a cache of 512 by 256, and can then grow to that size
    // without a new allocation.
    const unsigned columns = nRenderer::GetPow2(ToInteger<unsigned>(width), true);
    const unsigned rows = nRenderer::GetPow2(ToInteger<unsigned>(height), true);
    // Both sides must fit. A cache of 512 by 512 asked for 1024 by 256 is allocated anew at just
    // that, so one side can shrink.
    if (cache->GetWidth() >= columns && cache->GetHeight() >= rows)
        return;
    if (nPicture::StorageSize(columns, rows, nPixelFormat::RGBA8) == 0) {
        LOG_ERROR << "A window cache of " << columns << "x" << rows << " is too large.";
        return;
    }

    const nSystemScope area(Area::Scene2D);
    // The renderer lets go of its texture before the cache changes its measures under it. The
    // `nTexture` object itself stays, so the sprite's `texture` still points to it.
    GetScene().GetEngine().GetRenderer().ReleaseTexture(cache.get());
    cache->AllocAs(columns, rows, nPixelFormat::RGBA8);
    cache->RenderSetup();
    state.Add(NeedsUpload);
}

nRect<int> nWindow::GetRect() const
{
    return {0, 0, ToInteger(GetSize().x), ToInteger(GetVisibleHeight())};
}

bool nWindow::SetBaseWidget(nWidget* widget)
{
    if (!widget || !(widget->IsUnattached() || &widget->GetRoot() == base_widget.get()))
        return false;

    // A handler in the old tree may hold the last reference to this window's scene.
    const nEventScope running;
    if (widget != base_widget.get()) {
        // `Detach` runs before the assignment destroys the old tree, so a widget from deep inside
        // that tree survives. The present base widget skips this, as it is in neither of the lists
        // that `Detach` takes from.
        base_widget = widget->Detach();
        Invalidate();
    }
    widget->SetWindow(this);
    return true;
}

nWidget* nWindow::GetChild(unsigned child_id) const
{
    return base_widget ? base_widget->GetChild(child_id) : nullptr;
}

void nWindow::SetBackgroundColor(const nColor& color)
{
    background_color = color;
    Invalidate();
}

void nWindow::SetBackgroundPicture(const char* path)
{
    nPicture* picture = GetScene().GetEngine().LoadPicture(path);
    if (picture)
        background_picture = picture;
    style.Assign(StyleNonSkinned, picture != nullptr);
    Invalidate();
}

nPicture* nWindow::GetBackgroundPicture() const
{
    return background_picture;
}

void nWindow::Invalidate()
{
    // With a tree, its dirty flag is what makes `Repaint` paint; without one, `NeedsUpload` does.
    if (base_widget)
        base_widget->Invalidate();
    title.Invalidate();
    state.Add(NeedsUpload);
}

void nWindow::Compose()
{
    const nWindowSkin& skin = GetScene().GetSkin();
    if (background_picture) {
        // Clears what an earlier painting left wherever the picture does not reach.
        cache->Fill(nPixel{});
        nPicture::Blit(*background_picture, *cache);
    } else if (style.Test(StyleNonSkinned) || !skin.IsLoaded()) {
        cache->Fill(background_color.r, background_color.g, background_color.b, background_color.a);
    } else {
        skin.PaintFrame(*cache, GetRect().x1, GetRect().y1);
    }
}

void nWindow::UploadCache()
{
    nRenderer& renderer = GetScene().GetEngine().GetRenderer();
    // The whole cache is sent, so a window of 320 by 200 uploads 512 by 256 pixels.
    if (cache->isValid())
        renderer.BlitToTexture(cache.get(), cache->GetData().data(), cache->GetWidth(), cache->GetHeight(), 0, 0);
    state.Remove(NeedsUpload);
}

void nWindow::Render(nRenderer* renderer)
{
    if (!state.Test(Shown))
        return;

    const nSystemScope area(Area::Scene2D);
    // This must come before the title, which the background would otherwise cover.
    Repaint();
    // The title is painted every time, but a new one shows only when something else causes an upload.
    if (const nWindowSkin& skin = GetScene().GetSkin(); HasTitleBar() && skin.Has(nWindowSkin::TopLeft))
        title.Compose(cache.get(), skin.GetTitleArea(GetRect().x1));

    if (!renderer)
        return;
    if (state.Test(NeedsUpload))
        UploadCache();
    nSprite2D::Render(renderer);
}

void nWindow::Repaint()
{
    if (!base_widget) {
        if (state.Test(NeedsUpload))
            Compose();
        return;
    }

    base_widget->Refresh();
    // A shaded window leaves its tree dirty, so the painting is made up for once it is no longer
    // shaded.
    if (!base_widget->IsDirty() || state.Test(Shaded))
        return;
    // The background is about to cover every widget, so the clean ones must become dirty too, or
    // those that skip painting when clean would vanish.
    Invalidate();
    Compose();
    base_widget->Compose(cache.get(), GetClientArea());
}

bool nWindow::HasTitleBar() const
{
    return !style.Test(StyleNoTitleBar) && !background_picture;
}

nRect<int> nWindow::GetClientArea() const
{
    const nWindowSkin& skin = GetScene().GetSkin();
    const nRect<int> whole = Bounded(GetRect());
    return HasTitleBar() && skin.IsLoaded() ? skin.GetClientArea(whole.x1, whole.y1) : whole;
}
