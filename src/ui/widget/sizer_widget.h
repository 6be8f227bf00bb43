#pragma once

#include "ui/widget/group_widget.h"

/// Shares its area out among its visible children, along one axis and in proportion to their formats. Each share is
/// truncated, so a few pixels may be left over at the end.
class nSizerWidget : public nGroupWidget {
public:
    /// Appends an unattached widget; one that is here already stays where it is. False when it is refused.
    bool Add(nWidget* widget) { return Adopt(widget); }

    int GetChildCount() const override { return children.GetCount(); }
    nWidget* PoolChild(nLinkedListPool& pool) const override { return static_cast<nWidget*>(children.Pool(pool)); }
    /// That of the visible children side by side, times the sizer's own format size.
    nVector2 GetFormat() const override;
    void Compose(nPicture* picture, nRect<int> area) override;

    bool draw_delimiter = false; ///< White lines between the children, from the next repaint on.

protected:
    using nGroupWidget::nGroupWidget;

private:
    bool IsHorizontal() const { return GetType() == nWidgetType::HorizontalSizer; }
    nVector2 CombineChildFormats() const;
    float Along(const nVector2& format) const { return IsHorizontal() ? format.x : format.y; }
    /// The part of the output rectangle from `begin` to `end` pixels along the axis.
    nRect<int> Slice(int begin, int end) const;
    /// Where along the axis the share of `child` ends, when it starts at `position` and a format of 1 is `unit` pixels.
    int Pass(int position, const nWidget& child, float unit) const;
    void DrawDelimiters(nPicture& picture, float unit) const;
    void ComposeChildren(nPicture* picture, float unit);
};

class nHSizerWidget final : public nSizerWidget {
public:
    nHSizerWidget(nScene2D& owner, int widget_id) : nSizerWidget(owner, widget_id, nWidgetType::HorizontalSizer) {}
};

class nVSizerWidget final : public nSizerWidget {
public:
    nVSizerWidget(nScene2D& owner, int widget_id) : nSizerWidget(owner, widget_id, nWidgetType::VerticalSizer) {}
};
