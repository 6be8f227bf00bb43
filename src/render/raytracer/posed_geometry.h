#pragma once

#include "foundation/math/matrix4.h"

#include <memory>
#include <span>

class nGeometry;

/// Gives the mesh the vertex normals and tangent frames that it lacks.
void ComputeShadingFrames(nGeometry& geometry);

/// A copy of a skinned mesh, bent by the matrices of its bones. It shares the materials, has no skin, and belongs to no
/// resource set. A bone without a matrix counts as unmoved.
std::unique_ptr<nGeometry> MakePosedGeometry(const nGeometry& source, std::span<const nMatrix4> bones);
