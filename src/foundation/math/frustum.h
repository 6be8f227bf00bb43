#pragma once

#include "foundation/math/box.h"
#include "foundation/math/plane.h"

#include <array>
#include <span>

/// The view volume of a camera or spot light. In its own space it looks down +z from the origin.
///
/// The tests are conservative: what they call outside is outside, but a shape near an edge may be called intersecting
/// without touching the volume.
struct nFrustum {
    enum Visibility : int { Outside = 0, Inside = 1, Intersecting = 2 };
    enum Side : unsigned { Top, Bottom, Left, Right, Near, Far };

    /// The near corners (-x, +y), (+x, +y), (+x, -y), (-x, -y), then the far ones in the same order.
    std::array<nVector, 8> corners;
    /// By `Side`; the normals point outward.
    std::array<nPlane, 6> planes;

    /// At depth z the volume reaches z tan(fov / 2) / divisor to either side. `transform` places it in the world.
    void SetPerspective(float fov, float z_near, float z_far, const nMatrix4* transform = nullptr, float divisor_x = 1,
                        float divisor_y = 1);
    /// A box of width * scale_x by height * scale_y.
    void SetOrthographic(float width, float height, float z_near, float z_far, const nMatrix4* transform = nullptr,
                         float scale_x = 1, float scale_y = 1);

    Visibility ClassifySphere(const nVector& centre, float radius) const;
    /// Classifies the hull of the points, of which each may be up to `tolerance` beyond a plane. No points are outside.
    Visibility ClassifySet(std::span<const nVector> points, float tolerance = 0) const;
    Visibility ClassifyMinMax(const nMinMax& box, const nMatrix4* transform = nullptr) const;
    Visibility ClassifyFrustrum(const nFrustum& other) const { return ClassifySet(other.corners); }
};
