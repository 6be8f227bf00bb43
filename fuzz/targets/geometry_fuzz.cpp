/*
 * Loads the input as a geometry twice: once to trace rays before setup, once to build an octree
 * before it. Setup is deferred so that these steps come first.
 */
#include "engine/geometry/geometry_bih.h"
#include "harness.h"
#include "support/render/test_stage.h"

namespace {

void TraceRays(nGeometry& geometry)
{
    if (!geometry.CreateTree())
        return;
    for (const nVector& direction : {nVector(0, 0, 1), nVector(0.6f, -0.8f, 0)}) {
        nGeometryBIHTrace trace;
        // The ray starts 5 units behind the origin and points through it.
        geometry.ray_tree->RaytraceGeometry(trace, direction * -5.0f, direction);
    }
}

} // namespace

void Fuzz(std::string_view input)
{
    MountSampleFiles();
    TestStage& stage = Lasting<TestStage>();
    stage.files.Put("self", input);

    constexpr bool defer_setup = true;
    nGeometry* geometry = stage.engine.LoadGeometry("self", true, true, defer_setup);
    TraceRays(*geometry);
    geometry->Setup();

    nGeometry* cut = stage.engine.LoadGeometry("self", false, true, defer_setup);
    cut->CreateOctree(0);
    cut->Setup();
    stage.engine.DeleteResources();
}
