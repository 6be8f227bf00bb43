/*
 * Builds a scene of spheres with about the wanted number of triangles and measures the tracing of
 * it: rays per second, growth with ten times the triangles, and allocations. Both timed budgets
 * use one helper, which divides a frame's time by the tracer's own count of rays, so that scenes
 * of different detail compare ray for ray. The allocation budget compares two traces of one scene
 * instead.
 */
#include "budget.h"
#include "support/platform/test_console.h"
#include "support/render/tracing_scene.h"

namespace {

constexpr int width = 320;
constexpr int height = 240;
constexpr unsigned triangle_count = 50'000;

/// Nine balls before a wall that fills the view, under a lamp that casts shadows.
class Balls : TestConsole, public TracingScene {
public:
    explicit Balls(unsigned triangles)
    {
        constexpr int side = 3;
        // The smallest whole number of rings with 9 * 4 * (rings - 0.5)^2 >= triangles. For
        // 50,000, sqrt(50,000 / 36) is 37.27, and 37.77 rounds up to 38.
        const auto rings = static_cast<unsigned>(std::ceil(std::sqrt(triangles / (4.0 * side * side)) + 0.5));
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                MaterialOf(Add(SphereMesh(0.8f, rings), {2.5f * x, 2.0f * y, 10})).render_word |= nMaterial::Smoothing;
        Add(QuadMesh(20), {0, 0, 12});
        AddLight(nLight::Type::Point, {4, 5, 0});
        Commit();
    }

    void Trace(int columns = width, int rows = height) { tracer.Trace(picture, columns, rows); }

private:
    nPicture picture;
};

double SecondsPerRay(unsigned triangles)
{
    Balls balls(triangles);
    const double seconds = Seconds([&] { balls.Trace(); });
    return seconds / static_cast<double>(balls.tracer.GetStatistics().rays);
}

} // namespace

BUDGET(TraceSpeed, "Ray tracing with shadows, 50,000 triangles", AtLeast(1, "M rays/s"))
{
    return 1e-6 / SecondsPerRay(triangle_count);
}

BUDGET(TraceGrowth, "Time per ray, 500,000 triangles against 50,000", AtMost(2, "x"))
{
    return SecondsPerRay(10 * triangle_count) / SecondsPerRay(triangle_count);
}

BUDGET(TraceAllocations, "Ray tracing a frame, beyond a single pixel", AtMost(0, "allocations"))
{
    Balls balls(triangle_count);
    // A trace of one pixel gives the allocations that do not depend on the picture's size; taking
    // them off leaves what the other pixels add.
    const auto for_pixel = static_cast<double>(CountAllocations([&] { balls.Trace(1, 1); }));
    return static_cast<double>(CountAllocations([&] { balls.Trace(); })) - for_pixel;
}
