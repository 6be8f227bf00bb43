/*
 * Holds what widgets of every kind share: a place in a tree, a mark for pending work and the
 * arithmetic of layout. Parent pointers lead up to the root, while `SetWindow` and `GetChild` go
 * down through groups by recursion. Setters of look and layout end in `Invalidate`, so that the
 * next repaint picks up the change. `FormatOutputRect` and `InsideBorders` only compute
 * rectangles.
 */
#include "ui/widget/widget.h"

#include "ui/coordinates.h"
#include "ui/scene2d.h"
#include "ui/widget/group_widget.h"
#include "ui/window.h"

namespace {

/// Places `length` pixels between `begin` and `end`, and returns their two edges.
std::pair<int, int> Align(int length, int begin, int end, nWidgetAlign alignment, nWidgetAlign at_end)
{
    // With 30 pixels between 100 and 200, right gives 170 to 200, middle 135 to 165 and left 100
    // to 130. Content longer than the room hangs over: 120 pixels in the middle lie at 90 to 210.
    if (alignment == WidgetAlignStretch)
        return {begin, end};
    if (alignment == at_end)
        return {end - length, end};
    if (alignment == WidgetAlignMiddle)
        begin += (end - begin - length) / 2;
    return {begin, begin + length};
}

} // namespace

nWidget::nWidget(nScene2D& owner, int widget_id, nWidgetType widget_type)
    : type(widget_type), id(widget_id), scene(&owner)
{
    registry_entry.widget = this;
    owner.widget_registry.Add(&registry_entry);
}

nScene2D* nWidget::GetScene() const
{
    return scene;
}

const nWidget& nWidget::GetRoot() const
{
    const nWidget* root = this;
    while (root->parent)
        root = root->parent;
    return *root;
}

unsigned nWidget::GetDepth() const
{
    unsigned depth = 1;
    for (const nWidget* above = parent; above; above = above->parent)
        ++depth;
    return depth;
}

// A widget without a parent is taken to be in the unattached list, so this must not be called for
// a window's base widget. The window pointer stays as it was until the new owner calls
// `SetWindow`.
std::unique_ptr<nWidget> nWidget::Detach()
{
    (parent ? parent->children : unattached).Extract(this);
    parent = nullptr;
    return std::unique_ptr<nWidget>(this);
}

void nWidget::SetWindow(nWindow* new_window)
{
    window = new_window;
    if (const nGroupWidget* group = AsGroup())
        for (nWidget* child : group->Children())
            child->SetWindow(new_window);
}

nWidget* nWidget::GetChild(unsigned child_id)
{
    if (static_cast<unsigned>(id) == child_id)
        return this;
    if (const nGroupWidget* group = AsGroup())
        for (nWidget* child : group->Children())
            if (nWidget* found = child->GetChild(child_id))
                return found;
    return nullptr;
}

void nWidget::SetHorizontalAlignment(nWidgetAlign alignment)
{
    horizontal_alignment = alignment;
    Invalidate();
}

void nWidget::SetVerticalAlignment(nWidgetAlign alignment)
{
    vertical_alignment = alignment;
    Invalidate();
}

void nWidget::SetHidden(bool hide)
{
    if (std::exchange(hidden, hide) != hide)
        Invalidate();
}

void nWidget::SetBorders(const Borders& new_borders)
{
    borders = new_borders;
    Invalidate();
}

void nWidget::SetFormatSize(float width, float height)
{
    format_size = {width, height};
    Invalidate();
}

nRect<int> nWidget::FormatOutputRect(const nRect<int>& content, const nRect<int>& area) const
{
    const auto [left, right] = Align(content.Width(), area.x0, area.x1, horizontal_alignment, WidgetAlignRight);
    const auto [top, bottom] = Align(content.Height(), area.y0, area.y1, vertical_alignment, WidgetAlignBottom);
    return {left, top, right, bottom};
}

nVector2 nWidget::LocalToScreen(float x, float y) const
{
    nVector point(static_cast<float>(output_rect.x0) + x, static_cast<float>(output_rect.y0) + y, 1);
    if (window)
        point *= window->GetWorldMatrix();
    return {point.x, point.y};
}

bool nWidget::BeginCompose()
{
    if (hidden)
        dirty = false;
    return dirty;
}

nRect<int> nWidget::InsideBorders(const nRect<int>& area) const
{
    // Borders of 2 turn 0 to 100 into 2 to 98. An area 3 wide gives 2 and 1, edges in reverse
    // order, before `Bounded` sees them.
    return Bounded({area.x0 + ToCoordinate(borders.left), area.y0 + ToCoordinate(borders.top),
                    area.x1 - ToCoordinate(borders.right), area.y1 - ToCoordinate(borders.bottom)});
}

nSpacerWidget::nSpacerWidget(nScene2D& owner, int widget_id) : nWidget(owner, widget_id, nWidgetType::Spacer)
{
    // Beside two widgets of format 1 this is 0.5 of 2.5, a fifth of the room.
    format_size = {0.5f, 0.5f};
}

void nSpacerWidget::Compose(nPicture*, nRect<int> area)
{
    output_rect = area;
    // As the base widget of a window, a spacer left dirty would cause a repaint at each `Render`.
    dirty = false;
}
