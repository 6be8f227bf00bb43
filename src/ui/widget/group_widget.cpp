/*
 * Keeps a tree of owned widgets, in which Invalidate passes down to the children and Refresh
 * gathers their dirty flags upwards. Adopt takes ownership and keeps levels_below current, on
 * which the depth check relies.
 */
#include "ui/widget/group_widget.h"

#include "foundation/system/log.h"

bool nGroupWidget::Adopt(nWidget* widget)
{
    if (widget && widget->IsUnattached() && widget != &GetRoot() && HasRoomFor(*widget)) {
        children.Add(widget->Detach());
        widget->parent = this;
        widget->SetWindow(GetWindow());
        RaiseLevelsAbove(*widget);
    }
    return children.Belong(widget);
}

bool nGroupWidget::HasRoomFor(const nWidget& widget) const
{
    if (GetDepth() + 1 + widget.levels_below <= max_depth)
        return true;
    LOG_ERROR << "Widgets nested too deeply, widget " << widget.GetId() << ".";
    return false;
}

void nGroupWidget::RaiseLevelsAbove(nWidget& child)
{
    // The climb ends at the first widget that already reaches deeper, since those above it have
    // counted that depth before.
    for (nWidget* below = &child; below->parent && below->parent->levels_below <= below->levels_below;
         below = below->parent)
        below->parent->levels_below = below->levels_below + 1;
}

void nGroupWidget::Invalidate()
{
    for (nWidget* child : Children())
        child->Invalidate();
    dirty = true;
}

void nGroupWidget::Refresh()
{
    for (nWidget* child : Children()) {
        child->Refresh();
        dirty |= child->IsDirty();
    }
}
