/*
 * Fills rectangles and draws points and lines into a picture, each in a plain and a smooth form.
 * Both kinds of line run through `LowLevelDrawLine`, which clips the segment and lets `StepAlong`
 * call the chosen plotter once per step. All points and line pixels end in `Plot`, the one place
 * that tests them against the picture's bounds, so the code before it may pass positions outside.
 */
#include "picture/picture.h"

#include <cmath>
#include <cstring>

namespace {

using Point = std::array<float, 2>;
enum Axis { X, Y };

Axis Across(Axis axis)
{
    return axis == X ? Y : X;
}

struct Segment {
    Point start;
    Point end;

    float Extent(Axis axis) const { return end[axis] - start[axis]; }
    // The axis that the line covers more of, with ties going to X. Stepping along it keeps the
    // slope within -1 to 1, so the line has no gaps.
    Axis MajorAxis() const { return std::abs(Extent(Y)) <= std::abs(Extent(X)) ? X : Y; }
    bool IsFinite() const { return std::isfinite(Extent(X)) && std::isfinite(Extent(Y)); }

    void OrderAlong(Axis axis)
    {
        if (start[axis] > end[axis])
            std::swap(start, end);
    }

    /// Slides one end along the line until its `axis` coordinate is `to`.
    void Slide(Point& point, Axis axis, float to) const
    {
        // On the line from (0, 0) to (10, 5), sliding the start to x = 4 adds 5 * 4 / 10 = 2 to y.
        // `point` may be an end of this very segment, so its `axis` coordinate must be set last. A
        // zero extent would divide by zero.
        if (Extent(axis) != 0.f)
            point[Across(axis)] += Extent(Across(axis)) * (to - point[axis]) / Extent(axis);
        point[axis] = to;
    }

    /// False when nothing is left.
    bool ClipTo(Axis axis, float low, float high)
    {
        OrderAlong(axis);
        if (end[axis] < low || start[axis] > high)
            return false;
        if (start[axis] < low)
            Slide(start, axis, low);
        if (end[axis] > high)
            Slide(end, axis, high);
        return true;
    }
};

/// Whether (x, y) is inside `clip` with `margin` to spare on the right and at the bottom.
bool Admits(const nRect<float>* clip, float x, float y, float margin)
{
    return !clip || (x >= clip->x0 && x < clip->x1 - margin && y >= clip->y0 && y < clip->y1 - margin);
}

void Plot(nPicture& picture, float x, float y, nPixel color)
{
    // Comes before the casts, since converting a negative or too large float to unsigned is
    // undefined; NaN fails it too. As a double, the size is compared without rounding.
    if (x >= 0 && y >= 0 && double{x} < picture.GetWidth() && double{y} < picture.GetHeight())
        picture.AlphaCompositePixel(picture.PixelAt(static_cast<unsigned>(x), static_cast<unsigned>(y)), color);
}

void PlotSmooth(nPicture& picture, float x, float y, nPixel color)
{
    // Infinity minus its own floor is NaN, which cannot be converted to an alpha.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const auto faded = [color](float weight) {
        return nPixel{color.r, color.g, color.b, static_cast<std::uint8_t>(color.a * std::min(weight, 1.f))};
    };
    // The four pixels share the colour by nearness: (2.25, 5.5) gives 0.375 to each on the left
    // and 0.125 to each on the right. Beyond 2^24, `left + 1` can round up to `left + 2`, which is
    // why `faded` caps the weight.
    const float left = std::floor(x), right = left + 1;
    const float top = std::floor(y), bottom = top + 1;
    Plot(picture, left, top, faded((right - x) * (bottom - y)));
    Plot(picture, right, top, faded((x - left) * (bottom - y)));
    Plot(picture, left, bottom, faded((right - x) * (y - top)));
    Plot(picture, right, bottom, faded((x - left) * (y - top)));
}

using Plotter = void (*)(nPicture&, float x, float y, nPixel);

/// Plots a pixel for each whole step along the major axis that can touch the picture.
void StepAlong(nPicture& picture, Plotter plot, Segment line, nPixel color)
{
    const Axis major = line.MajorAxis(), minor = Across(major);
    line.OrderAlong(major);
    if (line.Extent(major) == 0.f)
        return;
    const float slope = line.Extent(minor) / line.Extent(major);

    Point at = line.start;
    // A start at -7.25 becomes -1.25, six whole steps on, and the minor coordinate moves by six
    // slopes. It stops short of 0 because a smooth point just outside still reaches the first
    // pixel.
    if (at[major] < -1.f) {
        // Skipping whole steps keeps the pixels the same as they would be on a larger picture.
        at[major] = std::fmod(at[major], 1.f) - 1.f;
        at[minor] += slope * (at[major] - line.start[major]);
    }

    // From 2^24 on, adding 1 to a float can leave it unchanged, and the loop would never end.
    constexpr float last_exact_step = 1 << 24;
    const auto size = static_cast<float>(major == X ? picture.GetWidth() : picture.GetHeight());
    const float stop = std::min({line.end[major], size, last_exact_step});
    // The far end is left out: from 2 to 5, pixels are plotted at 2, 3 and 4.
    while (at[major] < stop) {
        plot(picture, at[X], at[Y], color);
        at[major] += 1.f;
        at[minor] += slope;
    }
}

void LowLevelDrawLine(nPicture& picture, Plotter plot, Segment line, nPixel color, const nRect<float>* clip)
{
    if (!picture.IsDrawable())
        return;
    const Axis major = line.MajorAxis();
    // Moves the given start back to a whole coordinate without changing the slope: (2.6, 1) to
    // (6.6, 3) then starts at (2, 0.7).
    line.Slide(line.start, major, std::floor(line.start[major]));
    if (clip && !(line.ClipTo(X, clip->x0, clip->x1) && line.ClipTo(Y, clip->y0, clip->y1)))
        return;
    // Tested after clipping, which may have cut an infinite end down to a finite one.
    if (line.IsFinite())
        StepAlong(picture, plot, line, color);
}

} // namespace

bool nPicture::Fill(float r, float g, float b, float a, const nRect<int>* area)
{
    return Fill(nPixel::FromFloats(r, g, b, a), area);
}

bool nPicture::Fill(nPixel color, const nRect<int>* area)
{
    if (!IsDrawable() || (area && area->IsEmpty()))
        return false;
    const nRect<int> inside = Clip(area);
    // An area that lies wholly outside the picture counts as success, unlike one that is empty to
    // begin with.
    if (inside.IsEmpty())
        return true;

    for (int x = inside.x0; x < inside.x1; ++x)
        SetPixel(x, inside.y0, color);
    // The first row is finished by now and serves as the pattern for the others, so the colour is
    // converted only for that row.
    for (int y = inside.y0 + 1; y < inside.y1; ++y)
        std::memcpy(PixelAt(inside.x0, y), PixelAt(inside.x0, inside.y0), Offset(inside.Width(), 0));
    return true;
}

void nPicture::DrawPlot(float x, float y, float r, float g, float b, float a, const nRect<float>* clip)
{
    if (IsDrawable() && Admits(clip, x, y, 0.f))
        Plot(*this, x, y, nPixel::FromFloats(r, g, b, a));
}

void nPicture::DrawPlotHQ(float x, float y, float r, float g, float b, float a, const nRect<float>* clip)
{
    // A smooth point also colours the next pixel to the right and below, so it needs one pixel to
    // spare: with a right edge of 10, x must be below 9.
    if (IsDrawable() && Admits(clip, x, y, 1.f))
        PlotSmooth(*this, x, y, nPixel::FromFloats(r, g, b, a));
}

void nPicture::DrawLine(float x0, float y0, float x1, float y1, float r, float g, float b, float a,
                        const nRect<float>* clip)
{
    LowLevelDrawLine(*this, Plot, {{x0, y0}, {x1, y1}}, nPixel::FromFloats(r, g, b, a), clip);
}

void nPicture::DrawLineHQ(float x0, float y0, float x1, float y1, float r, float g, float b, float a,
                          const nRect<float>* clip)
{
    LowLevelDrawLine(*this, PlotSmooth, {{x0, y0}, {x1, y1}}, nPixel::FromFloats(r, g, b, a), clip);
}
