#pragma once

#include "ui/widget/group_widget.h"

struct nContainerCell : nLinkedListEntry {
    nRect<int> rect; ///< From the top-left corner of the container.
    nWidget* widget = nullptr;
};

/// Holds each of its children in a fixed rectangle.
class nContainerWidget final : public nGroupWidget {
public:
    nContainerWidget(nScene2D& owner, int widget_id) : nGroupWidget(owner, widget_id, nWidgetType::Container) {}

    /// Gives a cell to an unattached widget, or a further one to a child. Returns the widget; null when it is refused.
    nWidget* Add(nWidget* widget, const nRect<int>& rect);
    /// The first cell that holds `widget`, or null.
    const nContainerCell* GetWidgetCell(const nWidget* widget) const;

    /// These two go by cells.
    int GetChildCount() const override { return cells.GetCount(); }
    nWidget* PoolChild(nLinkedListPool& pool) const override;
    void Compose(nPicture* picture, nRect<int> area) override;

private:
    nLinkedList cells;
};
