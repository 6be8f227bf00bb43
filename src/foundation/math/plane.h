#pragma once

#include "foundation/math/matrix4.h"

/// The plane through `point` at right angles to `normal`.
struct nPlane {
    float d = 0; ///< -(point . normal)
    nVector point;
    nVector normal;

    /// A null point is the origin. `transform` carries both point and normal; the normal is not renormalised.
    void Set(const nVector* new_point, const nVector& new_normal, const nMatrix4* transform = nullptr);

    /// Positive on the side that the normal points to, in units of the normal's length.
    constexpr float Distance(const nVector& p) const { return d + normal.Dot(p); }
};
