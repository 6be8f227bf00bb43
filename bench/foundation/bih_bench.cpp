/*
 * Compares tracing through a box hierarchy with testing each box, and checks that rays allocate
 * nothing and that building scales. The scenes are random boxes of one density setting, differing
 * in count. Results go through DoNotOptimize so that the traces are not optimised away.
 */
#include "budget.h"
#include "support/foundation/random_shapes.h"

namespace {

constexpr size_t box_count = 100'000;
constexpr float range = 100;
constexpr float box_size = 2;

BoxBIH MakeScene(size_t count)
{
    BoxBIH scene(RandomShapes().Boxes(count, range, box_size));
    scene.BuildFromBoxes();
    return scene;
}

std::vector<Ray> MakeRays(size_t count)
{
    RandomShapes random;
    std::vector<Ray> rays(count);
    // The direction is drawn independently of the origin, so a ray may point away from the boxes
    // and hit nothing.
    for (Ray& ray : rays)
        ray = {random.Direction() * range, random.Direction()};
    return rays;
}

void TraceAll(BoxBIH& scene, const std::vector<Ray>& rays)
{
    nBIHTrace trace;
    for (const Ray& ray : rays) {
        scene.Raytrace(trace, ray.origin, ray.direction);
        benchmark::DoNotOptimize(trace.best);
    }
}

double BuildSeconds(size_t count)
{
    // Already built once here, so the timed builds are rebuilds over the same boxes.
    BoxBIH scene = MakeScene(count);
    return Seconds([&] { scene.BuildFromBoxes(); });
}

} // namespace

BUDGET(RaySpeedUp, "BIH ray against brute force, 100,000 boxes", AtLeast(200, "x"))
{
    BoxBIH scene = MakeScene(box_count);
    // Brute force gets few rays because 20 of them already mean two million box tests; the result
    // is taken per ray.
    const std::vector<Ray> many = MakeRays(10'000), few = MakeRays(20);
    const double with_tree = Seconds([&] { TraceAll(scene, many); });
    const double without = Seconds([&] {
        for (const Ray& ray : few)
            benchmark::DoNotOptimize(scene.BruteForce(ray.origin, ray.direction));
    });
    return (without / few.size()) / (with_tree / many.size());
}

BUDGET(RayAllocations, "BIH rays", AtMost(0, "allocations"))
{
    BoxBIH scene = MakeScene(box_count);
    const std::vector<Ray> rays = MakeRays(1000);
    return CountAllocations([&] { TraceAll(scene, rays); });
}

BUDGET(BuildGrowth, "BIH build, 100,000 boxes against 10,000", AtMost(15, "x"))
{
    return BuildSeconds(box_count) / BuildSeconds(box_count / 10);
}
