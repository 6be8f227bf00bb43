/*
 * Places widgets by cells, which are kept apart from the list of owned children. Add lets the base
 * class adopt the widget and then appends a cell, so one child can have several cells and is
 * painted once for each.
 */
#include "ui/widget/container_widget.h"

#include "ui/coordinates.h"

nWidget* nContainerWidget::Add(nWidget* widget, const nRect<int>& rect)
{
    if (!Adopt(widget))
        return nullptr;

    nContainerCell* cell = cells.Add(std::make_unique<nContainerCell>());
    cell->rect = rect;
    cell->widget = widget;
    return widget;
}

const nContainerCell* nContainerWidget::GetWidgetCell(const nWidget* widget) const
{
    for (const nContainerCell* cell : cells.Each<nContainerCell>())
        if (cell->widget == widget)
            return cell;
    return nullptr;
}

nWidget* nContainerWidget::PoolChild(nLinkedListPool& pool) const
{
    const auto* cell = static_cast<const nContainerCell*>(cells.Pool(pool));
    return cell ? cell->widget : nullptr;
}

void nContainerWidget::Compose(nPicture* picture, nRect<int> area)
{
    if (!BeginCompose() || cells.IsEmpty())
        return;

    output_rect = area;
    // Cells are painted in the order they were added, so later ones cover earlier ones. With the
    // area's corner at (50, 20), a cell at (10, 10) lands at (60, 30).
    for (const nContainerCell* cell : cells.Each<nContainerCell>())
        if (!cell->widget->IsHidden())
            cell->widget->Compose(picture, Bounded(Bounded(cell->rect).Offset(area.x0, area.y0)));
    dirty = false;
}
