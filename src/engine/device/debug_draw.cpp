// Wire shapes that the renderer makes out of lines.

#include "engine/device/renderer.h"

#include <cmath>
#include <numbers>

void nRenderer::DrawCross(const nVector& centre, float size, const nColor* color)
{
    if (video_closed)
        return;

    // Both ends start again from the centre on each pass, so no axis carries the offset of the one
    // before. With centre (1, 2, 3) and size 2, the first line runs from (-1, 2, 3) to (3, 2, 3).
    for (unsigned axis = 0; axis < 3; ++axis) {
        nVector from = centre;
        nVector to = centre;
        from[axis] -= size;
        to[axis] += size;
        Line3D(from, to, color ? color : &nColor::White);
    }
}

void nRenderer::DrawBall(const nMatrix4& transform, float radius, const nColor* color)
{
    constexpr int segment_count = 24;
    constexpr float step = 2 * std::numbers::pi_v<float> / segment_count;

    // One angle gives a point on each circle, in the local yz, xy and xz planes. At angle 0 these
    // are (0, r, 0), (0, r, 0) and (r, 0, 0), before `transform` places them.
    const auto points_at = [&](float angle) {
        const float s = radius * std::sin(angle);
        const float c = radius * std::cos(angle);
        return std::array{nVector(0, c, s) * transform, nVector(s, c, 0) * transform, nVector(c, 0, s) * transform};
    };

    auto from = points_at(0.0f);
    // Counts up to and including 24, so that the last segment returns to the starting angle and
    // closes the circles.
    for (int segment = 1; segment <= segment_count; ++segment) {
        const auto to = points_at(step * static_cast<float>(segment));
        for (std::size_t circle = 0; circle < to.size(); ++circle)
            Line3D(from[circle], to[circle], color ? color : &nColor::White);
        from = to;
    }
}

void nRenderer::DrawOBB(const nOBB& box, const nColor* color)
{
    static constexpr nColor orange{1.0f, 0.5f, 0.0f};
    static constexpr std::array<nVector, 8> unit_corners = {{
        {-0.5f, 0.5f, 0.5f},
        {0.5f, 0.5f, 0.5f},
        {0.5f, -0.5f, 0.5f},
        {-0.5f, -0.5f, 0.5f},
        {-0.5f, 0.5f, -0.5f},
        {0.5f, 0.5f, -0.5f},
        {0.5f, -0.5f, -0.5f},
        {-0.5f, -0.5f, -0.5f},
    }};
    // Pairs of indices into `unit_corners`: four edges of the +z face, four of the -z face, then
    // the four that join them. Reordering the corners breaks the pairs.
    static constexpr unsigned edges[][2] = {
        {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
    };

    std::array<nVector, unit_corners.size()> corners;
    // The unit corners lie half a unit out, so `box.size` holds full edge lengths: an unrotated
    // box of size 4 reaches 2 from its centre.
    const nMatrix4 placement = nMatrix4::FromMatrix3(box.orientation * nMatrix3::ScaleMatrix(box.size), box.centre);
    placement.Apply(corners.data(), unit_corners.data(), corners.size());
    for (const auto& [from, to] : edges)
        Line3D(corners[from], corners[to], color ? color : &orange);
}
