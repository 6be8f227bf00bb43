/*
 * Checks ray tracing through the tree that a geometry builds over its polygons. The fixture builds
 * a geometry from a small mesh, creates its tree and fires rays whose results land in one reused
 * trace record. Hand-made cases cover weights, degenerate polygons, flat bounds and failed builds.
 * The last test compares thousands of rays with a search in double precision that tries every
 * triangle, and leaves out rays that pass too close to an edge to decide.
 */
#include "engine/geometry/geometry_bih.h"

#include "engine/engine.h"
#include "engine/material/material.h"
#include "support/engine/engine_test.h"
#include "support/engine/meshes.h"
#include "support/foundation/math_checks.h"
#include "support/foundation/random_shapes.h"

#include <optional>
#include <random>

namespace {

class GeometryBIH : public EngineTest {
protected:
    nGeometry& Build(const TestMesh& mesh)
    {
        geometry = MakeGeometry(engine, mesh);
        EXPECT_TRUE(geometry->CreateTree());
        return *geometry;
    }

    // A negative maximum distance sets no limit. The trace is reused, so each call must also clear
    // what the one before it found.
    bool Trace(const nVector& origin, const nVector& direction, float max_distance = -1)
    {
        geometry->ray_tree->RaytraceGeometry(trace, origin, direction, max_distance);
        return trace.hit;
    }

    const TestMesh square{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, {}};
    const nVector down{0, 0, -1};
    nGeometry* geometry = nullptr;
    nGeometryBIHTrace trace;
};

TEST_F(GeometryBIH, ReportsTheFanTriangleAndItsWeights)
{
    Build(square);
    const struct {
        // A polygon is split into a fan around its corner 0: triangle 0 has the corners 0, 1, 2
        // and triangle 1 has 0, 2, 3. The weights u and v belong to the second and third corner of
        // the triangle, w to the shared one. For (0.75, 0.25), 0.5 * (1, 0) + 0.25 * (1, 1) gives
        // the point back.
        float x, y;
        unsigned triangle;
        nVector uvw;
    } cases[] = {{0.75f, 0.25f, 0, {0.5f, 0.25f, 0.25f}},
                 {0.25f, 0.75f, 1, {0.25f, 0.5f, 0.25f}},
                 {0.5f, 0.5f, 0, {0, 0.5f, 0.5f}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Trace({c.x, c.y, 5}, down));
        EXPECT_EQ(trace.geometry, geometry);
        EXPECT_EQ(trace.best, 5);
        EXPECT_EQ(trace.triangle, c.triangle);
        EXPECT_EQ(nVector(trace.u, trace.v, trace.w), c.uvw);
        EXPECT_EQ(trace.tested, 2u);
    }
    // The square is 5 away, just beyond the limit.
    EXPECT_FALSE(Trace({0.5f, 0.5f, 5}, down, 4.9f));
    EXPECT_EQ(trace.polygon, nGeometryBIHTrace::no_polygon);
}

TEST_F(GeometryBIH, DegenerateTrianglesAndGrazingRaysHitNothing)
{
    TestMesh mesh = square;
    // The first polygon gives one real and one flat triangle, the second and third give none, and
    // the last gives a flat one. That makes the 3 tested triangles.
    mesh.polygons = {{0, 1, 2, 2}, {0, 3}, {}, {3, 3, 3}};
    // With both sides visible, the misses below cannot come from a ray that meets the back of a
    // polygon.
    Build(mesh).materials[0]->render_word = nMaterial::DoubleSided;

    EXPECT_FALSE(Trace({0.25f, 0.75f, 5}, down));
    EXPECT_EQ(trace.tested, 3u);
    // This ray runs within the plane of the square, so there is no single point where it enters.
    EXPECT_FALSE(Trace({-1, 0.25f, 0}, {1, 0, 0}));
    EXPECT_TRUE(Trace({0.75f, 0.25f, 5}, down));
}

TEST_F(GeometryBIH, APolygonWithoutCornersWidensNoBounds)
{
    for (const std::size_t at : {0, 1}) {
        // The square is moved away from the origin, because an empty polygon that counted as a
        // point at 0 or as an unset box would then show in the bounds.
        TestMesh mesh = square.Moved({10, 10, 10});
        mesh.polygons.insert(mesh.polygons.begin() + at, std::vector<std::uint32_t>());
        const nMinMax& bounds = Build(mesh).ray_tree->GetBounds();
        EXPECT_TRUE(Near(bounds.min, {10, 10, 10}, 1e-3f)) << at;
        EXPECT_TRUE(Near(bounds.max, {11, 11, 10}, 1e-3f)) << at;
        EXPECT_TRUE(Trace({10.5f, 10.5f, 15}, down));
        // The trace names the polygon by its place in the geometry, so the empty one still counts:
        // in front of the square it shifts the index to 1.
        EXPECT_EQ(trace.polygon, int(1 - at));
    }
}

TEST_F(GeometryBIH, FlatFloorsAreHitFarFromTheOriginAndFromFarAway)
{
    RandomShapes random;
    const struct {
        // The distance counts multiples of the direction, which is not normalized, so it is what
        // the trace should report as best.
        float height;
        float distance;
    } cases[] = {{0, 500}, {0, 5000}, {3000, 10}, {-40000, 3000}};
    for (const auto& c : cases) {
        // The upper floor lies against the bounds, the lower one against a clip.
        TestMesh floors = GridMesh(8, 10).Moved({0, c.height, 0});
        floors.Append(GridMesh(8, 10).Moved({300, c.height - 500, 0}));
        floors.Append(GridMesh(8, 10).Moved({300, c.height - 1000, 0}));
        Build(floors);

        int misses = 0;
        for (int i = 0; i < 400; ++i) {
            const nVector centre = i % 2 ? nVector(0, c.height, 0) : nVector(300, c.height - 500, 0);
            // Multiplying by (1, 0, 1) removes the height, which keeps the target on the floor.
            const nVector target = centre + random.Vector(-30, 30) * nVector(1, 0, 1);
            const nVector direction = nVector(0, -1, random.Float(-1, 1)) * random.Float(0.5f, 2);
            // At a height of 40000 neighbouring floats are about 0.004 apart. A box without
            // thickness is easily missed with such rounding, and the tolerance of 0.1 leaves room
            // for it in the distance.
            misses += !Trace(target - direction * c.distance, direction) || std::abs(trace.best - c.distance) > 0.1f;
        }
        EXPECT_EQ(misses, 0) << c.height << " from " << c.distance;
    }
}

TEST_F(GeometryBIH, KeepsTheMeshAndReplacesCoarseNormals)
{
    geometry = MakeGeometry(engine, square);
    geometry->polygon_normals = {{0, 0.1f, 1}};
    ASSERT_TRUE(geometry->CreateTree());
    // The cleanup follows the build to show that the tree can still be traced and that the new
    // normal stays.
    geometry->Cleanup();

    EXPECT_EQ(geometry->polygon_normals.at(0), nVector(0, 0, 1));
    EXPECT_TRUE(Trace({0.75f, 0.25f, 5}, down));
    EXPECT_FALSE(Trace({0.75f, 0.25f, -5}, down.Reverse())) << "without a material a polygon has one side";
}

TEST_F(GeometryBIH, AFailedBuildLeavesNoTree)
{
    geometry = nGeometry::New(engine);
    EXPECT_FALSE(geometry->CreateTree());
    // The second attempt shows that the first one left nothing behind that could pass for a
    // finished tree.
    EXPECT_FALSE(geometry->CreateTree());
    EXPECT_EQ(geometry->ray_tree, nullptr);
}

struct Exact {
    double x, y, z;

    Exact operator-(const Exact& b) const { return {x - b.x, y - b.y, z - b.z}; }
    double Dot(const Exact& b) const { return x * b.x + y * b.y + z * b.z; }
    Exact Cross(const Exact& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
};

Exact Widen(const nVector& v)
{
    return {v.x, v.y, v.z};
}

// The defaults describe a miss: every real hit is nearer than infinity, and the polygon equals the
// one a trace reports when it finds nothing.
struct ExactHit {
    double distance = INFINITY;
    int polygon = nGeometryBIHTrace::no_polygon;
    bool back_face = false;
};

/// Tries every triangle by Cramer's rule. Gives nothing for a ray too close to an edge for floats to decide.
std::optional<ExactHit> BruteForce(const nGeometry& geometry, const Exact& origin, const Exact& direction)
{
    ExactHit nearest;
    for (int p = 0; p < std::ssize(geometry.polygons); ++p) {
        const nPolygon& polygon = geometry.polygons[p];
        const bool double_sided = geometry.materials[polygon.material]->render_word & nMaterial::DoubleSided;
        // The fan starts at corner 2, so polygons with fewer than three corners add no triangle.
        for (unsigned corner = 2; corner < polygon.binding_count; ++corner) {
            const Exact first = Widen(geometry.GetCorner(polygon, 0));
            const Exact e1 = Widen(geometry.GetCorner(polygon, corner - 1)) - first;
            const Exact e2 = Widen(geometry.GetCorner(polygon, corner)) - first;
            // The determinant is positive when the ray meets the front. For the unit square and a
            // ray straight down, the edges give the normal (0, 0, 1) and the result is 1.
            const double det = -direction.Dot(e1.Cross(e2));
            // Zero means that the triangle is flat or parallel to the ray, and skipping it also
            // avoids the division by zero below.
            if (det == 0 || (det < 0 && !double_sided))
                continue;
            const double t = (origin - first).Dot(e1.Cross(e2)) / det;
            const double u = -direction.Dot((origin - first).Cross(e2)) / det;
            const double v = -direction.Dot(e1.Cross(origin - first)) / det;
            // The smallest of the distance and the three weights tells how clearly the ray hits:
            // positive inside, negative outside or behind the origin.
            const double margin = std::min({t, u, v, 1 - u - v});
            // A close call on any triangle gives up the whole ray, even if another triangle lies
            // in front of it, because floats might decide it differently.
            if (std::abs(margin) < 1e-3)
                return std::nullopt;
            if (margin > 0 && t < nearest.distance)
                nearest = {t, p, det < 0};
        }
    }
    return nearest;
}

TEST_F(GeometryBIH, AgreesWithBruteForceOnRandomPolygons)
{
    // The fixed seed gives the same polygons and rays on every run, so a failing ray number can be
    // found again.
    std::mt19937 random(1);
    const auto point = [&](float reach) {
        std::uniform_real_distribution<float> coordinate(-reach, reach);
        return nVector{coordinate(random), coordinate(random), coordinate(random)};
    };
    // Besides a triangle and a quad there is a quad with a doubled corner, which has a flat
    // triangle in its middle, a polygon of two corners and a triangle without area.
    const std::vector<std::uint32_t> shapes[] = {{0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 2, 3}, {0, 1}, {0, 0, 1}};
    TestMesh soup;
    for (int i = 0; i < 500; ++i) {
        const nVector a = point(2);
        const nVector b = point(2);
        // The points 0, a, a + b and b form a parallelogram, so the triangles of a quad lie in one
        // plane.
        soup.Append(TestMesh{{{}, a, a + b, b}, {shapes[i % std::size(shapes)]}, {}}.Moved(point(8)));
    }
    geometry = MakeGeometry(engine, soup);
    geometry->AllocateMaterials(2);
    geometry->materials[1]->render_word = nMaterial::DoubleSided;
    for (nPolygon& polygon : geometry->polygons)
        polygon.material = random() % 2;
    ASSERT_TRUE(geometry->CreateTree());

    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        const nVector origin = point(10);
        // Every eighth ray points straight down. Its two zero components are the special case when
        // a ray is clipped against the planes of a tree. The other rays aim at the region where
        // the polygons lie.
        const nVector direction = i % 8 ? (point(8) - origin).Normalize() : nVector(0, -1, 0);
        const std::optional<ExactHit> expected = BruteForce(*geometry, Widen(origin), Widen(direction));
        if (!expected)
            continue;
        Trace(origin, direction);
        // Misses are compared here as well, since both sides then hold the same value for no
        // polygon.
        ASSERT_EQ(trace.polygon, expected->polygon) << "ray " << i;
        if (!trace.hit)
            continue;

        ++hits;
        const nPolygon& polygon = geometry->polygons[trace.polygon];
        // The weighted corners must meet the point that the ray reaches at the reported distance,
        // which ties the weights, the triangle number and the distance together.
        const nVector weighted = geometry->GetCorner(polygon, 0) * trace.w +
                                 geometry->GetCorner(polygon, trace.triangle + 1) * trace.u +
                                 geometry->GetCorner(polygon, trace.triangle + 2) * trace.v;
        EXPECT_NEAR(trace.best, expected->distance, 1e-3);
        EXPECT_LT(nVector::Dist(weighted, origin + direction * trace.best), 1e-3);
        EXPECT_EQ(trace.back_face, expected->back_face);
    }
    // Skipped rays and misses prove little, so the test demands that enough rays were compared as
    // hits.
    EXPECT_GT(hits, 500);
}

} // namespace
