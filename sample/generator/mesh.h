#pragma once

#include "engine/material/material.h"
#include "palette.h"

#include <functional>
#include <string>
#include <vector>

/// What becomes a material. A lit one is toon-shaded, as all with a texture are.
struct Surface {
    const char* texture;
    nMaterial::RenderWord flags = 0;
    bool translucent = false; ///< The texture's alpha counts.
    float glow = 0;           ///< Light that it has even in the shade.
};

namespace surface {

inline constexpr Surface smooth{"textures/palette.tpl", nMaterial::Smoothing};
inline constexpr Surface faceted{"textures/palette.tpl"};
inline constexpr Surface unlit{"textures/palette.tpl", nMaterial::Shadeless};

} // namespace surface

struct Corner {
    nVector position;
    nUV uv;
};

/// A convex polygon, clockwise as seen from outside.
struct Face {
    std::vector<Corner> corners;
    const Surface* surface = &surface::smooth;
};

/// A heap of faces. Every operation gives a new mesh, so that a model reads as one expression.
struct Mesh {
    std::vector<Face> faces;

    Mesh operator+(const Mesh& other) const;
    Mesh& operator+=(const Mesh& other);

    Mesh Deformed(const std::function<nVector(const nVector&)>& move) const;
    Mesh Moved(float x, float y, float z) const;
    Mesh Scaled(float x, float y, float z) const;
    /// Euler angles in degrees.
    Mesh Turned(float x, float y, float z) const;
    Mesh InsideOut() const;

    /// Coloured by a swatch, from its low end at the bottom to its high end at the top.
    Mesh Painted(const Swatch& swatch, const Surface& surface = surface::smooth) const;
    /// Like `Painted`, with the two swatches taking turns every `run` faces.
    Mesh Striped(const Swatch& first, const Swatch& second, std::size_t run,
                 const Surface& surface = surface::smooth) const;
    /// Keeps the shape's own coordinates, times `repeat`.
    Mesh Textured(const Surface& surface, nUV repeat = {1, 1}) const;
    /// Takes the coordinates from `project`.
    Mesh Projected(const Surface& surface, const std::function<nUV(const nVector&)>& project) const;
    /// With a dark hull, `scale` times its size, of which only the inside is drawn.
    Mesh Outlined(float scale) const;
};

/// The faces between rings of points, which are stacked upwards and run counter-clockwise as seen from above.
/// The faces come column by column.
Mesh Loft(const std::vector<std::vector<nVector>>& rings);
/// A profile of (radius, height) points, from the bottom up, turned about the y axis.
Mesh Lathe(const std::vector<nVector2>& profile, int segments);
Mesh Sphere(float radius, int segments);
Mesh Box(float width, float height, float depth);
/// A rectangle that faces -z.
Mesh Card(float width, float height);

/// Gives the bones that move a vertex of a skinned mesh: 1.25 is three quarters bone 1 and one quarter bone 2.
using Rig = std::function<float(const nVector&)>;

/// The text of a geometry file. Corners at the same place become one vertex.
std::string GeometryFile(const Mesh& mesh, const Rig& rig = {});
