/*
 * Lets scripts create ray tracers, configure them and render a scene into a TGA file. A script
 * makes one tracer, sets its options, gives it a scene and then traces; the scene has to be set
 * again after it changes, since the tracer takes objects and lights as they are at that call. The
 * three option helpers share one pattern of reading the configuration, changing it and writing it
 * back.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "engine/engine.h"
#include "picture/io/picture_io.h"
#include "render/raytracer/raytracer.h"
#include "scene/scene.h"

#include <list>

namespace {

/// Nothing deletes a script's ray tracer. The list is never destroyed either, since by then their engine is gone.
nRaytracer* NewRaytracer(nEngine& engine)
{
    // Created on the first call and shared by later ones. A list never moves its elements, so the
    // pointers that scripts already hold stay valid as more tracers are added; a vector would
    // break them when it grows.
    static auto* const tracers = new std::list<nRaytracer>;
    return &tracers->emplace_back(engine);
}

void SetAntialias(nRaytracer& tracer, bool on, int samples, float threshold, bool jitter)
{
    // Starts from the current configuration so that the options of the other setters survive. With
    // 3 samples along each axis, a refined pixel takes 3 x 3 = 9.
    nRayConfiguration configuration = tracer.GetConfiguration();
    configuration.antialias = on;
    configuration.antialias_samples = samples;
    configuration.antialias_threshold = threshold;
    configuration.antialias_jitter = jitter;
    tracer.SetConfiguration(configuration);
}

void SetGlobalIllumination(nRaytracer& tracer, bool on, int spread_size, int depth)
{
    nRayConfiguration configuration = tracer.GetConfiguration();
    configuration.global_illumination = on;
    // The value is a square root: 4 stands for 16 rays per bounce.
    configuration.gi_spread_size = spread_size;
    configuration.gi_depth = depth;
    tracer.SetConfiguration(configuration);
}

void SetInterlace(nRaytracer& tracer, bool on, bool start_phase)
{
    nRayConfiguration configuration = tracer.GetConfiguration();
    configuration.interlace = on;
    configuration.interlace_start_phase = start_phase;
    tracer.SetConfiguration(configuration);
}

bool TraceToFile(nRaytracer& tracer, const char* path, int width, int height)
{
    nPicture picture;
    // The order matters: a trace can succeed without a finished picture, as the first of an
    // interlaced pair does, so validity is tested before saving. When an earlier step fails, the
    // save function is not called.
    return tracer.Trace(picture, width, height) && picture.isValid() && lowlevel_tga_save(path, picture);
}

} // namespace

void RegisterRaytracerBinding(ScriptApi& api)
{
    api.BeginArea("Ray tracer");
    api.Function("EngineNewRaytracer", ".u", "A new ray tracer. It is never freed, so make one and keep it.",
                 NewRaytracer);
    // The tracer stays in the list, so a handle to it remains usable after this call.
    api.Function("RaytracerDeleteSelf", ".u", "Does nothing.", [] {});
    api.Function("RaytracerSetAntialias", ".ubifb",
                 "Sets whether edges are refined, the samples along each axis, the squared colour distance that makes "
                 "an edge, and whether samples are jittered.",
                 SetAntialias);
    api.Function("RaytracerSetGlobalIllum", ".ubii",
                 "Sets whether there is indirect light, the square root of the rays per bounce, and the bounces.",
                 SetGlobalIllumination);
    api.Function("RaytracerSetInterlace", ".ubb",
                 "Sets whether two traces make one frame, and whether a sequence starts with the even rows.",
                 SetInterlace);
    api.Function("RaytracerStartInterlacedSequence", ".u", "Makes the next trace the first of a pair.",
                 &nRaytracer::StartInterlacedSequence);
    api.Function("RaytracerSetScene", ".uu",
                 "Takes a scene's objects and lights as they are now; false if none is visible.",
                 [](nRaytracer& tracer, nScene& scene) { return tracer.SetScene(&scene); });
    api.Function("RaytracerTrace", ".usii",
                 "Renders the current camera into a TGA file of that width and height; false if none was written, as "
                 "for the first of an interlaced pair.",
                 TraceToFile);
}
