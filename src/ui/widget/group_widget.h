#pragma once

#include "ui/widget/widget.h"

/// A widget that owns others. With none it never becomes clean.
class nGroupWidget : public nWidget {
public:
    const nGroupWidget* AsGroup() const override { return this; }
    void Invalidate() override;
    void Refresh() override;

protected:
    using nWidget::nWidget;

    /// Makes an unattached widget the last child. True when `widget` is a child afterwards; false for null, for one
    /// with another owner, for the root of this very tree, and for one that would make the tree deeper than
    /// `max_depth`.
    bool Adopt(nWidget* widget);
    /// Each child once, in the order they were adopted, which is that of their first cells in a container.
    ntEntryRange<nWidget> Children() const { return children.Each<nWidget>(); }

    nLinkedList children;

private:
    friend class nWidget;

    /// Whether the tree stays within `max_depth` with `widget` and all below it as a child. Logs when it does not.
    bool HasRoomFor(const nWidget& widget) const;
    /// Tells the widgets above a new child how deep they now reach.
    static void RaiseLevelsAbove(nWidget& child);
};
