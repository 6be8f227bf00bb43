#pragma once

#include "engine/geometry/geometry.h"

#include <string>
#include <string_view>
#include <vector>

/// A plain mesh, to be made into a geometry or into the text of a geometry file.
struct TestMesh {
    std::vector<nVector> vertices;
    std::vector<std::vector<std::uint32_t>> polygons;
    std::vector<nUV> uvs; ///< Per binding; may be empty.

    TestMesh Moved(const nVector& offset) const;
    /// Adds the other mesh's polygons. Either both have UVs or neither.
    void Append(const TestMesh& other);
};

/// The shapes are centred on the origin, have UVs, and face outwards.
///
/// One square in the plane z = 0, facing -z: towards a camera that stands before it and looks along +z. Its UVs run
/// from (0, 0) at the top left to (1, 1) at the bottom right.
TestMesh QuadMesh(float size = 1.0f);
/// Six quads over eight vertices; `size` holds the full edge lengths.
TestMesh BoxMesh(const nVector& size = {1.0f, 1.0f, 1.0f});
/// Triangles between `rings` bands of latitude and twice as many meridians, with the poles on y.
TestMesh SphereMesh(float radius = 1.0f, unsigned rings = 8);
/// A floor in the plane y = 0, facing up: `cells` x `cells` squares of two triangles each.
TestMesh GridMesh(unsigned cells, float cell_size = 1.0f);

/// A geometry in the engine's current resource set, with one default material. It is not set up yet.
nGeometry* MakeGeometry(nEngine& engine, const TestMesh& mesh, const char* name = "mesh");

/// A whole geometry file, in the ASCII forms. `material` is put inside its one <Material> tag and `sections` inside the
/// <Geometry> tag: `GeometryText(BoxMesh(), "<RenderMask=<Shadeless>>", "<ShadowNull=1>")`.
std::string GeometryText(const TestMesh& mesh, std::string_view material = {}, std::string_view sections = {});
