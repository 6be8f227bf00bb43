#pragma once

#include "foundation/math/color.h"
#include "render/raytracer/scene_bih.h"

class nMaterial;

/// A traced ray, and the surface where it hit. The methods need a hit; they work in the geometry's own space.
struct nRayTrace : nSceneBIHTrace {
    /// That of the polygon.
    nVector GetFaceNormal() const;
    /// Not of unit length. The face normal when the geometry has no vertex normals.
    nVector InterpolateNormal() const;
    /// The matrix from tangent space, whose z axis is `z`. Its x and y are zero when the geometry has no frames.
    nMatrix3 InterpolateTangentFrame(const nVector& z) const;
    /// White when the geometry has no colours.
    nColor InterpolateColor() const;
    /// Nothing when the geometry lacks that set.
    std::optional<nVector2> InterpolateUV(unsigned set) const;

    nVector point;  ///< In world space.
    nVector normal; ///< For shading: in world space, of unit length, on the side that the ray came from.
    const nMaterial* material = nullptr;
    float ior = 1.0f; ///< Of the medium that the ray travels in.
};

/// A repeating texture coordinate brought into 0..1.
inline float WrapCoordinate(float t)
{
    return t - std::trunc(t) + (t < 0 ? 1.0f : 0.0f);
}
