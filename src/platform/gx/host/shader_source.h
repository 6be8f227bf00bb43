#pragma once

#include "platform/gx/state.h"

#include <string>

namespace gx {

/// The same shading with all that has no effect set to its default, so that what looks the same compares equal.
Shading Simplify(const Shading& shading);

/// GLSL for a simplified shading. Vertex inputs are at the locations that `GXAttr` numbers, and each uniform is an
/// array of vec4 (see `Program`) but for the samplers, `map0` to `map7`.
std::string VertexShaderSource(const Shading& shading);
std::string FragmentShaderSource(const Shading& shading);

} // namespace gx
