/*
 * Converts between the camera's `zoom` and angles, matrices, a frustum and screen positions.
 * `zoom` is the stored value, and the field of view is derived from it on demand. The projection
 * matrix and the frustum share `GetAspectScale`, so they must change together. The two screen
 * conversions use `zoom` and the output's proportion directly.
 */
#include "engine/item/camera.h"

#include "engine/device/renderer.h"
#include "engine/engine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float min_fov = 0.008726646f; // Half a degree.
constexpr float max_fov = 3.1407199f;   // 179.95 degrees.
constexpr float min_zoom = 0.1f;

} // namespace

float nCamera::GetFov() const
{
    return 2 * std::atan(1 / zoom);
}

void nCamera::SetFov(float radians)
{
    const float fov = radians > min_fov ? std::min(radians, max_fov) : min_fov; // NaN gives the lower bound too.
    // The floor on `zoom` is what limits wide angles: 3.1 radians would give about 0.02, is raised
    // to 0.1, and reads back as about 2.94. An angle of pi / 2 gives 1.
    zoom = std::max(1 / std::tan(fov / 2), min_zoom);
}

nVector2 nCamera::GetAspectScale() const
{
    // `aspect_ratio` is height over width, hence the reciprocal of the output's proportion. A 1600
    // by 900 output gives 0.5625, so x is scaled by 0.5625, or y by about 1.78 on a horizontal
    // reference axis.
    const float aspect = (aspect_ratio > 0 ? aspect_ratio : 1 / GetOutputProportion()) * global_aspect_ratio;
    return aspect_reference_vertical ? nVector2{aspect, 1} : nVector2{1, 1 / aspect};
}

float nCamera::GetOutputProportion() const
{
    const nVector2 size = engine.GetRenderer().GetDimensions();
    return size.x / size.y;
}

void nCamera::ComputeProjectionMatrix(nMatrix4& out) const
{
    const nVector2 scale = GetAspectScale();
    // Both branches divide by this, so the planes must differ. In perspective with planes 1 and 5,
    // z becomes 0.25 * z - 1.25 before the division by w: -1 at the near plane, 0 at the far one.
    const float depth = z_far - z_near;
    if (orthographic) {
        out = nMatrix4::ScaleMatrix({2 / orthographic_width * scale.x, 2 / orthographic_height * scale.y, 1 / depth});
        out.m[11] = -z_far / depth;
    } else {
        out = nMatrix4::ScaleMatrix({zoom * scale.x, zoom * scale.y, z_near / depth});
        out.m[11] = -z_near * z_far / depth;
        out.SetColumn(3, {0, 0, 1, 0}, false); // w is the view depth.
    }
}

void nCamera::ComputeFrustrum(nFrustum& out, float near_plane, float far_plane) const
{
    near_plane = near_plane == own_plane ? z_near : near_plane;
    far_plane = far_plane == own_plane ? z_far : far_plane;

    // What magnifies the picture narrows the volume. The perspective form divides by itself.
    const nVector2 scale = GetAspectScale();
    const nMatrix4* world = &GetStoredMatrix();
    if (orthographic)
        out.SetOrthographic(orthographic_width, orthographic_height, near_plane, far_plane, world, 1 / scale.x,
                            1 / scale.y);
    else
        out.SetPerspective(GetFov(), near_plane, far_plane, world, scale.x, scale.y);
}

bool nCamera::WorldToScreen(const nVector& world, nVector& screen, bool correct_aspect)
{
    const nVector view = world * GetInverseMatrix();
    // Written as a negation so that a NaN depth is rejected too.
    if (!(view.z > 0))
        return false;

    // With zoom 2, view point (1, 0, 4) gives x = 0.5. A 2:1 output on a vertical reference axis
    // halves that to 0.25, and the screen x is 0.625.
    nVector projected = view / (view.z / zoom);
    if (correct_aspect)
        (aspect_reference_vertical ? projected.x : projected.y) /= GetOutputProportion();
    screen = {0.5f * (1 + projected.x), 0.5f * (1 - projected.y), 0, 1};
    return true;
}

nVector nCamera::ScreenToWorld(float x, float y, float depth, float aspect) const
{
    // Half the extent of the view at this depth along the reference axis: depth 4 with zoom 2
    // gives 2.
    const float half_extent = depth / zoom;
    nVector view{2 * (x - 0.5f) * half_extent, -2 * (y - 0.5f) * half_extent, depth, 1};
    if (aspect < 0)
        (aspect_reference_vertical ? view.x : view.y) *= GetOutputProportion();
    else
        view.x *= aspect;
    return view * GetStoredMatrix();
}
