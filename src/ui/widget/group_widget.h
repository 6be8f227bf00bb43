#pragma once

#include "ui/widget/widget.h"

/// A widget that owns others. With none it never becomes clean.
class nGroupWidget : public nWidget {
public:
    void Invalidate() override;
    void Refresh() override;

protected:
    using nWidget::nWidget;

    /// Makes an unattached widget the last child. True when `widget` is a child afterwards; false for null, for one
    /// with another owner, and for the root of this very tree.
    bool Adopt(nWidget* widget);
    ntEntryRange<nWidget> Children() const { return children.Each<nWidget>(); }

    nLinkedList children;

private:
    friend class nWidget;
};
