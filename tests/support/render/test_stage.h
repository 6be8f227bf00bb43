#pragma once

#include "engine/engine.h"
#include "engine/item/camera.h"
#include "engine/item/light.h"
#include "engine/item/object.h"
#include "platform/tv/tv.h"
#include "render/gx/gx_renderer.h"
#include "support/engine/meshes.h"
#include "support/foundation/memory_files.h"

#include <list>

/// An engine with the console renderer's video open, and a camera at the origin that looks along +z at whatever
/// objects and lights are added. The console must be on for as long as it lives.
class TestStage {
public:
    TestStage();

    /// Sets the geometry up, so its materials have to be complete.
    nObject& AddObject(nGeometry* geometry, const nVector& position);
    nLight& AddLight(nLight::Type type, const nColor& color);

    /// Loads a texture from the bytes of a TPL file.
    nTexture* LoadTpl(const std::string& file, const char* name = nullptr);
    nTexture* SolidTexture(GXColor color);

    /// Draws the objects over whatever the frame holds.
    void DrawObjects();
    /// Ends the frame, and waits until the TV shows it.
    console::TvPicture Show();
    /// A whole frame: the background, then the objects.
    console::TvPicture Shoot();

    MemoryFiles files;
    nEngine engine;
    nWiiGXRenderer renderer{engine, true};
    nCamera camera{engine};
    std::list<nObject> objects;
    std::list<nLight> lights;
    nColor background = nColor::Black;
    nColor ambient = nColor::Black;

private:
    static bool Answer(nRendererPropertyId id, nRendererPropertyComm& request);

    int unnamed_textures = 0;
};

/// Gives the material's first free stage to `texture`.
nMaterial::TextureStage& AddStage(nMaterial& material, nMaterial::Channel channel, nTexture* texture);
