/*
 * Divides an area along one axis by the children's formats. Compose adds up the visible formats,
 * derives the pixels for one unit, and lets Pass walk from share to share for both the delimiters
 * and the children.
 */
#include "ui/widget/sizer_widget.h"

#include "picture/picture.h"
#include "ui/coordinates.h"

nVector2 nSizerWidget::CombineChildFormats() const
{
    nVector2 total;
    for (const nWidget* child : Children()) {
        if (child->IsHidden())
            continue;
        const nVector2 format = child->GetFormat();
        // Formats add up along the axis, and the largest counts across it: (1, 2) and (3, 1) side
        // by side give (4, 2).
        total = IsHorizontal() ? nVector2(total.x + format.x, std::max(total.y, format.y))
                               : nVector2(std::max(total.x, format.x), total.y + format.y);
    }
    return total;
}

nVector2 nSizerWidget::GetFormat() const
{
    const nVector2 total = CombineChildFormats();
    return {total.x * format_size.x, total.y * format_size.y};
}

void nSizerWidget::Compose(nPicture* picture, nRect<int> area)
{
    if (!BeginCompose() || children.IsEmpty())
        return;

    output_rect = InsideBorders(area);
    // The total is zero when all children are hidden, and must not divide. Otherwise formats of 1
    // and 3 in 400 pixels give a unit of 100 and shares of 100 and 300.
    if (const float total = Along(CombineChildFormats()); total != 0) {
        const float unit = static_cast<float>(IsHorizontal() ? output_rect.Width() : output_rect.Height()) / total;
        // Delimiters are drawn first, so children paint over them.
        if (draw_delimiter)
            DrawDelimiters(*picture, unit);
        ComposeChildren(picture, unit);
    }
    dirty = false;
}

nRect<int> nSizerWidget::Slice(int begin, int end) const
{
    const nRect<int>& all = output_rect;
    return IsHorizontal() ? nRect<int>{all.x0 + begin, all.y0, all.x0 + end, all.y1}
                          : nRect<int>{all.x0, all.y0 + begin, all.x1, all.y0 + end};
}

int nSizerWidget::Pass(int position, const nWidget& child, float unit) const
{
    return Bounded(position + ToCoordinate(unit * Along(child.GetFormat())));
}

void nSizerWidget::DrawDelimiters(nPicture& picture, float unit) const
{
    int position = 0;
    for (const nWidget* child : Children()) {
        // The first child counts even when it is hidden, and then shifts the lines.
        const bool is_first = child == children.GetHead();
        if (child->IsHidden() && !is_first)
            continue;
        if (!is_first) {
            // An empty slice has equal edges along the axis, which makes it a line across the
            // sizer.
            const nRect<int> line = Slice(position, position);
            picture.DrawLine(static_cast<float>(line.x0), static_cast<float>(line.y0), static_cast<float>(line.x1),
                             static_cast<float>(line.y1), 1, 1, 1, 1);
        }
        position = Pass(position, *child, unit);
    }
}

void nSizerWidget::ComposeChildren(nPicture* picture, float unit)
{
    int position = 0;
    for (nWidget* child : Children()) {
        if (child->IsHidden())
            continue;
        // Pass still sees the old position, because arguments are evaluated before exchange stores
        // the new one. Each share thus begins exactly where the one before it ended.
        const int begin = std::exchange(position, Pass(position, *child, unit));
        child->Compose(picture, Slice(begin, position));
    }
}
