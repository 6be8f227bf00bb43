/*
 * Checks how geometry loading scales and how much the ray tree gains over testing each triangle.
 * The meshes are spheres of different ring counts, so that size is the one thing that changes.
 * Rays start outside and aim inside, and the same rays feed both the tree and the brute force. A
 * last budget counts allocations while rays are traced.
 */
#include "budget.h"
#include "engine/geometry/geometry_bih.h"
#include "engine/material/material.h"
#include "foundation/nml/parser.h"
#include "support/engine/meshes.h"
#include "support/engine/test_engine.h"
#include "support/foundation/random_shapes.h"
#include "support/platform/test_console.h"

#include <cstdlib>

namespace {

// A sphere of r rings has 4r(r - 1) triangles.
constexpr unsigned rings_for_10k = 50;
// 4 * 113 * 112 = 50,624 triangles; 50 rings give 9,800 and 159 give 100,488.
constexpr unsigned rings_for_50k = 113;
constexpr unsigned rings_for_100k = 159;
/// Large enough for the thinnest triangle to have a normal.
constexpr float radius = 100;

// Saves a sphere as text once, then times loading it back. The smoothing flag is set before saving
// because the load aborts when no vertex normals come out, so the figure cannot silently miss that
// work.
double SecondsToLoad(unsigned rings)
{
    TestEngine test;
    nGeometry* source = MakeGeometry(test.engine, SphereMesh(radius, rings));
    source->materials[0]->render_word = nMaterial::Smoothing;
    nMetaFile file;
    source->ToMetaFile(file);
    test.files.Put("sphere.nmg", *nMetaParser::SaveText(file));

    const auto load = [&] {
        if (test.engine.LoadGeometry("sphere.nmg")->vertex_normals.empty())
            std::abort();
    };
    // Resources are deleted off the clock, so that each load starts without the geometry of the
    // one before.
    return Seconds([&] { test.engine.DeleteResources(); }, load);
}

/// Rays from all around the sphere to points inside it.
std::vector<Ray> MakeRays(std::size_t count)
{
    RandomShapes random;
    std::vector<Ray> rays(count);
    for (Ray& ray : rays) {
        ray.origin = random.Direction() * (3 * radius);
        // Targets lie in a cube reaching 50 from the centre along each axis. Its corners are 86.6
        // away, still inside the radius of 100.
        ray.direction = (random.Vector(-radius / 2, radius / 2) - ray.origin).Normalize();
    }
    return rays;
}

// One trace serves all the rays. It is made inside the call, so anything it allocates with new
// shows up in GeometryRayAllocations.
void TraceAll(nGeometryBIH& tree, std::span<const Ray> rays)
{
    nGeometryBIHTrace trace;
    for (const Ray& ray : rays) {
        tree.RaytraceGeometry(trace, ray.origin, ray.direction);
        benchmark::DoNotOptimize(trace.best);
    }
}

/// The distance to the nearest front face, by Cramer's rule on every triangle.
float BruteForce(const nGeometry& geometry, const Ray& ray)
{
    // Stays infinite when the ray hits nothing.
    float nearest = INFINITY;
    for (const nPolygon& polygon : geometry.polygons) {
        const nVector& first = geometry.GetCorner(polygon, 0);
        const nVector e1 = geometry.GetCorner(polygon, 1) - first;
        const nVector e2 = geometry.GetCorner(polygon, 2) - first;
        const nVector p = ray.direction.Cross(e2);
        const float det = e1.Dot(p);
        const float u = (ray.origin - first).Dot(p);
        // u and v are left multiplied by det and compared with it, which saves a division for
        // misses. With det 4, u 1 and v 2 is a hit, while u 3 and v 2 is not. A det of zero or
        // less means a parallel triangle or a back face.
        if (det <= 0 || u < 0 || u > det)
            continue;
        const nVector q = (ray.origin - first).Cross(e1);
        const float v = ray.direction.Dot(q);
        if (v >= 0 && u + v <= det && e2.Dot(q) >= 0)
            nearest = std::min(nearest, e2.Dot(q) / det);
    }
    return nearest;
}

} // namespace

BUDGET(GeometryLoadGrowth, "Geometry load and set-up, 100,000 triangles against 10,000", AtMost(15, "x"))
{
    const TestConsole console;
    // The larger mesh has 10.25 times the triangles, so linear work gives about 10 and n log n
    // about 13, while quadratic work would give over 100.
    return SecondsToLoad(rings_for_100k) / SecondsToLoad(rings_for_10k);
}

BUDGET(GeometryRaySpeedUp, "Geometry ray on 50,000 triangles against brute force", AtLeast(200, "x"))
{
    const TestConsole console;
    TestEngine test;
    nGeometry& sphere = *MakeGeometry(test.engine, SphereMesh(radius, rings_for_50k));
    // Must come before the rays, since the budget dereferences ray_tree.
    sphere.CreateTree();
    const std::vector<Ray> rays = MakeRays(10'000);
    const std::span<const Ray> few = std::span(rays).first(50);
    const double with_tree = Seconds([&] { TraceAll(*sphere.ray_tree, rays); });
    const double without = Seconds([&] {
        for (const Ray& ray : few)
            benchmark::DoNotOptimize(BruteForce(sphere, ray));
    });
    // Compares time per ray, as the two sides trace different numbers: 50 ms for 50 rays against
    // 50 ms for 10,000 gives 200.
    return (without / few.size()) / (with_tree / rays.size());
}

BUDGET(GeometryRayAllocations, "Geometry rays", AtMost(0, "allocations"))
{
    const TestConsole console;
    TestEngine test;
    nGeometry& sphere = *MakeGeometry(test.engine, SphereMesh(radius));
    sphere.CreateTree();
    const std::vector<Ray> rays = MakeRays(100);
    return static_cast<double>(CountAllocations([&] { TraceAll(*sphere.ray_tree, rays); }));
}
