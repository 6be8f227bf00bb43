/*
 * Paints a picture through a weak reference, which a bitmap widget points at a loaded file and a
 * canvas widget at its own member. Compose places the picture by its size and copies only the part
 * that lies in the area.
 */
#include "ui/widget/drawable_widget.h"

#include "engine/engine.h"
#include "foundation/system/system.h"
#include "ui/scene2d.h"

void nDrawableWidget::Compose(nPicture* target, nRect<int> area)
{
    if (!BeginCompose() || !picture)
        return;

    output_rect = FormatOutputRect(picture->GetRect(), area);
    const nRect<int> visible = output_rect.Intersection(area);
    // The same rectangle seen from the picture's corner: with output from -20 to 120 and an area
    // from 0 to 100, columns 20 to 120 are copied.
    const nRect<int> source = visible.Offset(-output_rect.x0, -output_rect.y0);
    nPicture::Blit(*picture, *target, &source, &visible, nPicture::BlendCompose);
    dirty = false;
}

nBitmapWidget::nBitmapWidget(nScene2D& owner, int widget_id, const char* path)
    : nDrawableWidget(owner, widget_id, nWidgetType::Bitmap)
{
    SetPicture(path);
}

bool nBitmapWidget::SetPicture(const char* path)
{
    if (const nScene2D* owner = GetScene())
        picture = owner->GetEngine().LoadPicture(path);
    if (picture)
        Invalidate();
    return picture != nullptr;
}

nCanvasWidget::nCanvasWidget(nScene2D& owner, int widget_id, unsigned width, unsigned height)
    : nDrawableWidget(owner, widget_id, nWidgetType::Canvas)
{
    const nSystemScope area(Area::Scene2D);
    canvas.AllocAs(width, height, nPixelFormat::RGBA8);
    picture = &canvas;
}
