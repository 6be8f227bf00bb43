/*
 * Builds simple shapes as lists of vertices, polygons and UVs, and turns them into an engine
 * geometry or into the text of a geometry file. UVs belong to polygon corners, not to vertices:
 * they follow the polygons' indices in order, and code that adds a polygon must add its UVs in
 * step. The sphere and the grid share AddLattice, which walks the cells and asks a callback which
 * vertex lies at each point.
 */
#include "support/engine/meshes.h"

#include <cmath>
#include <numbers>

namespace {

// In the order of a quad's corners: bottom left, top left, top right, bottom right, with v running
// downwards.
constexpr nUV quad_uvs[] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};

template <typename Number>
std::string Tag(const std::string& name, Number value)
{
    // std::to_string writes a float with six decimals, so 0.5 becomes "0.500000" and anything
    // finer is lost.
    return "<" + name + "=" + std::to_string(value) + ">";
}

std::string List(const std::string& name, std::string_view children)
{
    return "<" + name + "=" + std::string(children) + ">\n";
}

std::string VertexSection(const TestMesh& mesh)
{
    std::string data;
    for (const nVector& vertex : mesh.vertices)
        data += List("Vertex", Tag("X", vertex.x) + Tag("Y", vertex.y) + Tag("Z", vertex.z));
    return List("AVertex", Tag("Count", mesh.vertices.size()) + List("Data", data));
}

std::string PolygonSection(const TestMesh& mesh)
{
    std::string data;
    std::size_t binding_count = 0;
    for (const auto& polygon : mesh.polygons) {
        std::string children = Tag("Count", polygon.size()) + Tag("Material", 0);
        for (const std::uint32_t index : polygon)
            children += Tag("Index", index);
        data += List("Polygon", children);
        // Counts corners, not vertices: a box has 8 vertices but 24 bindings.
        binding_count += polygon.size();
    }
    return List("APolygon",
                Tag("Count", mesh.polygons.size()) + Tag("BindingCount", binding_count) + List("Data", data));
}

std::string UVSection(const TestMesh& mesh)
{
    std::string data;
    for (const nUV& uv : mesh.uvs)
        data += List("Value", Tag("U", uv.u) + Tag("V", uv.v));
    // A mesh without UVs gets no section at all, rather than an empty one.
    return data.empty() ? data : List("AUV", Tag("Count", 1) + List("Data", data));
}

// A corner between cells, so the column runs from 0 to `columns` inclusive, and the row likewise.
struct LatticePoint {
    unsigned column;
    unsigned row;
};

/// Cuts a lattice into triangles, leaving out those whose corners `vertex_at` merges.
template <typename VertexAt>
void AddLattice(TestMesh& mesh, unsigned columns, unsigned rows, VertexAt vertex_at)
{
    const auto add_triangle = [&](LatticePoint a, LatticePoint b, LatticePoint c) {
        // At a sphere's poles a whole row of points is one vertex, so one of the two triangles in
        // each cell there has no area. With 8 rings and 16 meridians, 224 of 256 triangles remain.
        if (vertex_at(a) == vertex_at(b) || vertex_at(b) == vertex_at(c) || vertex_at(a) == vertex_at(c))
            return;
        mesh.polygons.push_back({vertex_at(a), vertex_at(b), vertex_at(c)});
        // Taken from the lattice point, not the vertex, so the last column gets u = 1 even where
        // its vertex is shared with column 0.
        for (const LatticePoint point : {a, b, c})
            mesh.uvs.emplace_back(static_cast<float>(point.column) / static_cast<float>(columns),
                                  static_cast<float>(point.row) / static_cast<float>(rows));
    };
    for (unsigned row = 0; row < rows; ++row)
        for (unsigned column = 0; column < columns; ++column) {
            // Both triangles share the diagonal and run round the cell in the same direction, so
            // they face the same way.
            add_triangle({column, row}, {column, row + 1}, {column + 1, row + 1});
            add_triangle({column, row}, {column + 1, row + 1}, {column + 1, row});
        }
}

} // namespace

TestMesh TestMesh::Moved(const nVector& offset) const
{
    TestMesh moved = *this;
    for (nVector& vertex : moved.vertices)
        vertex += offset;
    return moved;
}

void TestMesh::Append(const TestMesh& other)
{
    for (std::vector<std::uint32_t> polygon : other.polygons) {
        // Shifts the indices past the vertices already here: a quad added to a box turns {0, 1, 2,
        // 3} into {8, 9, 10, 11}. This relies on the new vertices being inserted after the loop.
        for (std::uint32_t& index : polygon)
            index += static_cast<std::uint32_t>(vertices.size());
        polygons.push_back(std::move(polygon));
    }
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
}

TestMesh QuadMesh(float size)
{
    const float half = size / 2;
    return {.vertices = {{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}},
            .polygons = {{0, 1, 2, 3}},
            .uvs = {std::begin(quad_uvs), std::end(quad_uvs)}};
}

TestMesh BoxMesh(const nVector& size)
{
    TestMesh mesh;
    // The faces below name corners by their place in this list, so they depend on the order that
    // GetCorners gives.
    const auto corners = nMinMax{size * -0.5f, size * 0.5f}.GetCorners();
    mesh.vertices.assign(corners.begin(), corners.end());
    mesh.polygons = {{0, 3, 2, 1}, {5, 6, 7, 4}, {4, 7, 3, 0}, {1, 2, 6, 5}, {4, 0, 1, 5}, {3, 7, 6, 2}};
    for (std::size_t face = 0; face < mesh.polygons.size(); ++face)
        mesh.uvs.insert(mesh.uvs.end(), std::begin(quad_uvs), std::end(quad_uvs));
    return mesh;
}

TestMesh SphereMesh(float radius, unsigned rings)
{
    const unsigned meridians = 2 * rings;
    // Serves both angles: half a turn over the rings equals a full turn over twice as many
    // meridians.
    const float step = std::numbers::pi_v<float> / static_cast<float>(rings);
    TestMesh mesh;
    // The poles take indices 0 (bottom) and 1 (top), and the rings follow from 2 upwards. Eight
    // rings give 2 + 7 * 16 = 114 vertices.
    mesh.vertices = {{0, -radius, 0}, {0, radius, 0}};
    for (unsigned ring = 1; ring < rings; ++ring)
        for (unsigned meridian = 0; meridian < meridians; ++meridian) {
            const float up = step * static_cast<float>(ring);
            const float around = step * static_cast<float>(meridian);
            mesh.vertices.push_back(
                nVector(std::sin(up) * std::cos(around), -std::cos(up), std::sin(up) * std::sin(around)) * radius);
        }

    AddLattice(mesh, meridians, rings, [&](LatticePoint point) -> std::uint32_t {
        // The integer division picks the pole: 0 / 8 is vertex 0, and 8 / 8 is vertex 1.
        if (point.row == 0 || point.row == rings)
            return point.row / rings;
        // The remainder closes the seam: with 16 meridians, column 16 is column 0 again.
        return 2 + (point.row - 1) * meridians + point.column % meridians;
    });
    return mesh;
}

TestMesh GridMesh(unsigned cells, float cell_size)
{
    const auto coordinate = [&](unsigned i) {
        // Centres the grid: two cells of size 1 give -1, 0 and 1. The conversion to float comes
        // first, so an odd count keeps its half.
        return (static_cast<float>(i) - static_cast<float>(cells) / 2) * cell_size;
    };
    TestMesh mesh;
    for (unsigned row = 0; row <= cells; ++row)
        for (unsigned column = 0; column <= cells; ++column)
            mesh.vertices.emplace_back(coordinate(column), 0.0f, coordinate(row));
    // A row has one point more than it has cells, in the order of the loops above. No two points
    // share a vertex, so no triangle is left out.
    AddLattice(mesh, cells, cells, [&](LatticePoint point) { return point.row * (cells + 1) + point.column; });
    return mesh;
}

nGeometry* MakeGeometry(nEngine& engine, const TestMesh& mesh, const char* name)
{
    nGeometry* geometry = nGeometry::New(engine, name);
    geometry->AllocateMaterials(1);
    geometry->vertices = mesh.vertices;
    for (const auto& polygon : mesh.polygons)
        geometry->AddPolygon(polygon);
    geometry->uv_sets[0] = mesh.uvs;
    geometry->uv_count = mesh.uvs.empty() ? 0 : 1;
    return geometry;
}

std::string GeometryText(const TestMesh& mesh, std::string_view material, std::string_view sections)
{
    // The material tag is written even when `material` is empty, because the polygons refer to
    // material 0.
    return "<NML=1.0>\n" + List("Geometry", List("Materials", List("Material", material)) + VertexSection(mesh) +
                                                PolygonSection(mesh) + UVSection(mesh) + std::string(sections));
}
