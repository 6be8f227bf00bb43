#pragma once

#include "engine/geometry/geometry.h"
#include "foundation/nml/fields.h"

/// What the reader and the writer of geometry files must agree on.
///
/// The binary "Data" of a section is a packed array in `nGeometry::endian`, without a header:
///
///     Vertex    3 floats a vertex
///     Polygon   32-bit words: for each polygon its corner count, that many vertex indices, and its material
///     PNormal   3 signed bytes a polygon
///     VNormal   3 signed bytes a binding
///     RGB       3 floats a binding
///     UV        2 floats a binding; one "Data" for each set
///
/// The skin is text: for each vertex a string "bone,bone,bone,bone:weight,weight,weight,weight".
namespace geometry_format {

/// What 1 is stored as.
constexpr float normal_scale = 127.0f;
constexpr float weight_scale = 255.0f;

constexpr nNamedFlag render_word_names[] = {{"Lit", nGeometry::Lit}, {"UseNormal", nGeometry::UseNormal}};

} // namespace geometry_format
