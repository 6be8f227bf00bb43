/*
 * Puts the engine's resource sets, loading, frames and clock within reach of scripts, and the
 * length of a sound in a small area of its own. Natives that find, list or delete resources work
 * on the current set, so their result depends on the last `EngineSetResourceSet`. Clock speed and
 * fixed frame times are static members of `nEngine`, so they do not depend on which engine is
 * passed. Resources that were loaded or made without set-up wait for one of the set-up functions.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "bindings/toolkit.h"
#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "engine/geometry/geometry.h"
#include "engine/resource/load_scope.h"
#include "engine/resource/sound.h"
#include "engine/resource/texture.h"
#include "foundation/nml/meta_file.h"
#include "foundation/system/log.h"

namespace {

// Scripts compare these with `g_platform`. The first three are 0, 1 and 2 by their order, so a new
// one belongs after them.
enum Platform { PlatformWin32, PlatformLinuxX86, PlatformNintendoWii, PlatformUnknown = 0xFFFF };

// Sizes are added up geometry by geometry: two with 2 and 3 materials show as 5. Textures and
// sounds are only counted.
void PrintResourceStatistics(const nEngine& engine)
{
    const nResourceSet& set = engine.GetResourceSet();
    std::size_t materials = 0, vertices = 0, polygons = 0;
    for (const nGeometry* geometry : set.geometries) {
        materials += geometry->materials.size();
        vertices += geometry->vertices.size();
        polygons += geometry->polygons.size();
    }
    LOG_PLAIN << "\nDumping engine resource statistics:";
    LOG_PLAIN << "Geometries: " << set.geometries.GetCount() << " (" << materials << " materials, " << vertices
              << " vertices, " << polygons << " polygons)";
    LOG_PLAIN << "Textures: " << set.textures.GetCount();
    LOG_PLAIN << "Sounds: " << set.sounds.GetCount();
}

// A texture of another set, or one that an `nLoadScope` holds, is left alone without a message.
// Any other is destroyed at once, so the reference must not be used afterwards.
void DeleteTexture(const nEngine& engine, nTexture& texture)
{
    if (texture.GetResourceSet() == &engine.GetResourceSet() && !nLoadScope::Holds(texture))
        delete &texture;
}

/// A size that cannot be allocated leaves the texture without pixels, and the renderer puts in its stand-in.
nTexture* CreateTexture(nEngine& engine, unsigned width, unsigned height, std::uint32_t flags)
{
    nTexture* texture = nTexture::New(engine);
    // Added to the flags that `New` gave, and before the pixels are allocated and the renderer
    // gets the texture, so that both steps find them set.
    texture->flags |= flags;
    texture->AllocAs(width, height, nPixelFormat::RGBA8);
    texture->RenderSetup();
    return texture;
}

// The geometry takes its name from the metafile, then its content. `Setup` is left to the caller,
// for instance through `EngineSetupAllGeometries` while the same set is current.
nGeometry* LoadGeometryFromMetafile(nEngine& engine, nMetaFile& file)
{
    nGeometry* geometry = nGeometry::New(engine, file.name.c_str());
    geometry->FromMetaFile(file);
    return geometry;
}

// Goes through the whole list at each call, so geometries that were set up before get `Setup`
// again.
void SetupAllGeometries(const nEngine& engine)
{
    for (nGeometry* geometry : engine.GetResourceSet().geometries)
        geometry->Setup();
}

// Both values are static, so the engine passed makes no difference. The error restarts from 0, so
// that what built up at the old rate does not count against the new one.
void SetFixedFramerate(const nEngine&, int frames_per_second)
{
    nEngine::fixed_framerate = frames_per_second;
    nEngine::framerate_error = 0;
}

// Any negative time becomes -1. Others become whole ticks: 0.5 stores half of `ticks_per_second`.
void SetFixedDelta(const nEngine& engine, float seconds)
{
    nEngine::fixed_delta = seconds < 0 ? -1 : ToInteger(seconds * nEngine::ticks_per_second);
    // Turns the correction off, so a script that wants both has to set the delta first and the
    // frame rate second.
    SetFixedFramerate(engine, -1);
}

void BindResourceSets(ScriptApi& api)
{
    api.Function("EngineNewResourceSet", ".u", "A new, empty resource set. It does not become current.",
                 &nEngine::NewResourceSet);
    api.Function("EngineGetResourceSet", ".u", "The resource set that loads go to.",
                 [](nEngine& engine) { return &engine.GetResourceSet(); });
    // The result is worth keeping: passing it back in restores the former set after loading into
    // another one.
    api.Function("EngineSetResourceSet", ".uu",
                 "Makes a set current (a null one: the default); gives the one that was.", &nEngine::SetResourceSet);
    // Second names for the three functions above; either name reaches the same native.
    api.Alias("EngineNewResourceManagerSet", "EngineNewResourceSet");
    api.Alias("EngineGetResourceManagerSet", "EngineGetResourceSet");
    api.Alias("EngineSetResourceManagerSet", "EngineSetResourceSet");
    api.Function("EngineDeleteAllResources", ".u", "Deletes everything in the current set.", &nEngine::DeleteResources);
    api.Function("EngineEnableLoadCallback", ".ub", "Turns the loader script's call after each load on or off.",
                 [](nEngine& engine, bool on) { engine.EnableLoadCallback(on); });
    api.Function("EngineGetManagerGeometryList", ".u", "The geometries of the current set.",
                 [](nEngine& engine) { return ToArray(engine.GetResourceSet().geometries); });
    // While this is off, textures and sounds that were loaded wait for `EngineSetupResources`.
    api.Function("EngineSetResourceAutoSetup", ".ub", "Whether textures and sounds are set up as they load.",
                 [](nEngine&, bool on) { nEngine::setup_on_the_fly = on; });
    api.Function("EngineSetupResources", ".u", "Hands the current set to the renderer and the mixer.",
                 &nEngine::SetupResources);
    api.Function("EnginePrintResourceStatistics", ".u", "Logs what the current set holds.", PrintResourceStatistics);
}

void BindTextures(ScriptApi& api)
{
    api.Function("EngineDeleteTexture", ".uu", "Deletes a texture, if it is in the current set.", DeleteTexture);
    api.Function("EngineFindTexture", ".us", "The current set's texture of that name.",
                 [](nEngine& engine, const nString& name) { return engine.GetResourceSet().FindTexture(name); });
    api.Function("EngineCreateCanvasTexture", ".uii", "A texture of that width and height that can be drawn on.",
                 [](nEngine& engine, unsigned width, unsigned height) {
                     return CreateTexture(engine, width, height, nTexture::Dynamic | nTexture::Canvas);
                 });
    // Unlike `EngineCreateCanvasTexture`, this adds no `Dynamic` flag, even for a canvas.
    api.Function("EngineCreateTexture", ".uiib", "A blank texture of that width and height; the bool marks a canvas.",
                 [](nEngine& engine, unsigned width, unsigned height, bool canvas) {
                     return CreateTexture(engine, width, height, canvas ? std::uint32_t{nTexture::Canvas} : 0);
                 });
    api.Function("EngineLoadTexture", ".us", "The texture of a file, loaded unless the current set has it.",
                 [](nEngine& engine, const char* path) { return engine.LoadTexture(path); });
    // The `false` skips the look-up, so two calls with one path give two textures.
    api.Function("EngineLoadTextureBypassCache", ".us", "A new texture from a file.",
                 [](nEngine& engine, const char* path) { return engine.LoadTexture(path, false); });
    api.Function(
        "EngineSetTextureContent", ".uus", "Loads a file into a texture; whether that worked.",
        [](nEngine& engine, nTexture& texture, const char* path) { return engine.SetTextureContent(&texture, path); });
}

void BindOtherResources(ScriptApi& api)
{
    api.Function("EngineLoadPicture", ".us", "The picture of a file, loaded unless the current set has it.",
                 [](nEngine& engine, const char* path) { return engine.LoadPicture(path); });
    api.Function("EngineUnloadPicture", ".us", "Deletes the current set's picture of that name; whether there was one.",
                 &nEngine::UnloadPicture);
    api.Function("EngineLoadSound", ".us", "The sound of a file, loaded unless the current set has it.",
                 &nEngine::LoadSound);
    api.Function("EngineLoadGeometryFromMetafile", ".uu", "A new geometry from a metafile, not yet set up.",
                 LoadGeometryFromMetafile);
    api.Function("EngineLoadGeometry", ".us", "The geometry of a file, loaded unless the current set has it.",
                 [](nEngine& engine, const char* path) { return engine.LoadGeometry(path); });
    api.Function("EngineLoadGeometryBypassCache", ".us", "A new geometry from a file.",
                 [](nEngine& engine, const char* path) { return engine.LoadGeometry(path, false); });
    api.Function("EngineSetupAllGeometries", ".u", "Sets up the current set's geometries.", SetupAllGeometries);
}

void BindFrameAndClock(ScriptApi& api)
{
    // Takes a pointer and does not read it, so a null engine gets the same answer.
    api.Function("EngineGetToolMode", ".u", "Which editor hosts the engine: always `NoTool`.",
                 [](nEngine*) { return nEngine::tool_mode; });
    api.Function("EngineGetRenderer", ".u", "The renderer.", [](nEngine& engine) { return &engine.GetRenderer(); });
    api.Function("EngineBeginDraw", ".u", "Opens a frame. Frames nest.", [](nEngine& engine) { engine.BeginDraw(); });
    api.Function("EngineEndDraw", ".u", "Closes a frame; the outermost is shown.",
                 [](nEngine& engine) { engine.EndDraw(); });
    api.Function("EngineResetClock", ".u", "Keeps the time since the last frame out of the next one.",
                 [](nEngine&) { nEngine::ResetClock(); });
    // The speed is kept as a whole number of parts of `unit_clock_scale`: 0.5 stores half the
    // unit.
    api.Function("EngineSetClockScale", ".uf", "Sets the speed of the clock; 1.0 is real time.",
                 [](nEngine&, float scale) { nEngine::clock_scale = ToInteger(scale * nEngine::unit_clock_scale); });
    // The cast makes this a floating-point division, so half the unit reads 0.5 and not 0. A null
    // engine reads as real time.
    api.Function(
        "EngineGetClockScale", ".u", "The speed of the clock.",
        [](nEngine&) { return static_cast<float>(nEngine::clock_scale) / nEngine::unit_clock_scale; }, IfNull(1.0f));
    api.Function("EngineSetFixedDeltaFrame", ".uf", "Makes every frame last that many seconds; negative for real time.",
                 SetFixedDelta);
    api.Function("EngineSetFixedFramerateCorrection", ".ui",
                 "Lengthens fixed frames to keep up with that many a second; -1 for off.", SetFixedFramerate);
}

} // namespace

void RegisterEngineBinding(ScriptApi& api)
{
    api.BeginArea("Engine");
    BindResourceSets(api);
    BindTextures(api);
    BindOtherResources(api);
    BindFrameAndClock(api);

    api.Constant("PlatformWin32", PlatformWin32);
    api.Constant("PlatformLinuxX86", PlatformLinuxX86);
    api.Constant("PlatformNintendoWii", PlatformNintendoWii);
    api.Constant("PlatformUnknown", PlatformUnknown);
    // Fixed here and not detected at run time, so scripts that branch on it take the console's
    // branch.
    api.Constant("g_platform", PlatformNintendoWii);
    api.Constant("ToolEdit", ToolEdit);
    api.Constant("ToolPreview", ToolPreview);
    api.Constant("ToolProjectPreview", ToolProjectPreview);
    api.Constant("NoTool", NoTool);
}

void RegisterSoundBinding(ScriptApi& api)
{
    api.BeginArea("Sounds");
    // Length over rate, in thousandths: a length of 22050 at a rate of 44100 gives 500, and a
    // length of 0 gives 0.
    api.Function("SoundGetDuration", ".u", "The length in milliseconds: 0, since loading does not measure it.",
                 [](const nSound& sound) { return sound.length * 1000 / sound.rate; });
}
