#include "ui/widget/check_widget.h"

#include "ui/scene2d.h"

namespace {

/// The width of the box and the gap after it, in halves of its picture's width.
constexpr int box_halves = 3;

} // namespace

nCheckWidget::nCheckWidget(nScene2D& owner, int widget_id, const char* text, const char* font_name, bool first_state)
    : nWidget(owner, widget_id, nWidgetType::Check), box(owner, no_id, nullptr),
      label(owner, no_id, text, nScene2D::GetFont(font_name))
{
    // Loads the ticked picture now, so that ticking the box later does not wait for the disc.
    SetState(true);
    SetState(first_state);
}

void nCheckWidget::SetState(bool checked)
{
    state = checked;
    box.SetPicture(checked ? "ui/ui_check_true.tga" : "ui/ui_check_false.tga");
}

void nCheckWidget::Invalidate()
{
    box.Invalidate();
    label.Invalidate();
    dirty = true;
}

void nCheckWidget::Refresh()
{
    box.Refresh();
    label.Refresh();
    dirty = box.IsDirty() || label.IsDirty();
}

void nCheckWidget::Compose(nPicture* picture, nRect<int> area)
{
    if (!BeginCompose())
        return;

    output_rect = InsideBorders(area);
    nRect<int> box_area = output_rect;
    nRect<int> label_area = output_rect;
    if (const nPicture* mark = box.GetPicture())
        box_area.x1 = label_area.x0 = output_rect.x0 + box_halves * mark->GetRect().Width() / 2;

    box.Compose(picture, box_area);
    label.Compose(picture, label_area);
    dirty = false;
}
