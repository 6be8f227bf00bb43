/*
 * Traces a small scene to a picture file by script and checks which calls write a file and what
 * colour comes out. The tracer made in the first pair is a global that the second pair goes on
 * using.
 */
#include "engine/material/material.h"
#include "scene/item/managed_object.h"
#include "scene/scene.h"
#include "support/bindings/binding_test.h"
#include "support/engine/meshes.h"
#include "support/picture/picture_files.h"

namespace {

using RaytracerApi = BindingTest;

TEST_F(RaytracerApi, TracesASceneIntoAFile)
{
    nScene scene(engine, master);
    scene.AddCamera("camera");
    // The quad stands 5 in front of the camera, and its red self-illumination gives the pixel
    // checked at the end its colour.
    nGeometry* wall = MakeGeometry(engine, QuadMesh(10).Moved({0, 0, 5}));
    scene.AddObject("wall", wall);
    wall->materials[0]->self_illumination = nColor::Red;
    SetGlobal(master, "scene", &scene);
    SetGlobal(master, "material", wall->materials[0].get());

    // A trace without a scene fails. When interlaced, an odd height is refused and does not count
    // as a field: 4 by 5 fails, the first 4 by 6 trace fills one field and returns false, and the
    // second completes the frame and writes it. The array is evaluated from left to right, so the
    // scene is set before the traces.
    Expect({
        {R"(tracer <- EngineNewRaytracer(g_engine); return RaytracerTrace(tracer, "early.tga", 4, 4))", "false"},
        {R"(MaterialBuildShaderTreeFromFixedFunction(material); MaterialBuildShaderTreeFromFixedFunction(material)
            RaytracerSetInterlace(tracer, true, true); RaytracerSetAntialias(tracer, true, 0, 0.0, true)
            RaytracerSetGlobalIllum(tracer, true, 0, 1); RaytracerStartInterlacedSequence(tracer)
            RaytracerDeleteSelf(tracer)
            return [RaytracerSetScene(tracer, scene), RaytracerTrace(tracer, "odd.tga", 4, 5),
                    RaytracerTrace(tracer, "field.tga", 4, 6), RaytracerTrace(tracer, "frame.tga", 4, 6)])",
         "[true, false, false, true]"},
    });
    EXPECT_FALSE(files.Has("early.tga") || files.Has("odd.tga") || files.Has("field.tga"));
    const nPicture* frame = engine.LoadPicture("frame.tga");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetHeight(), 6u);
    EXPECT_EQ(frame->GetPixel(1, 2), (nPixel{255, 0, 0, 255}));
}

} // namespace
