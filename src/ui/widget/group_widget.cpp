#include "ui/widget/group_widget.h"

bool nGroupWidget::Adopt(nWidget* widget)
{
    if (widget && widget->IsUnattached() && widget != &GetRoot()) {
        children.Add(widget->Detach());
        widget->parent = this;
        widget->SetWindow(GetWindow());
    }
    return children.Belong(widget);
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
