/*
 * Stands in for a display by answering each virtual call of the renderer with a fixed result and
 * no output. Setup calls report success so that callers carry on, while loading a cooked texture
 * or a shader reports failure. The shared code of `nRenderer` still runs on top of it: objects can
 * be queued, culled and sorted, and `ApplyView` still updates the frustum. Its own state is
 * limited to the two video flags.
 */
#pragma once

#include "engine/device/renderer.h"

/// The renderer of an engine that has no other. It accepts nearly everything and draws nothing.
class nNull_Renderer : public nRenderer {
public:
    using nRenderer::nRenderer;

    const char* GetName() const override { return "Null Renderer."; }
    const char* GetDescription() const override { return "A null renderer that renders nothing."; }
    const char* GetVersion() const override { return "0.0"; }

    // Ignores the requested size, so `width` and `height` keep their defaults and `GetDimensions`
    // gives 1 by 1 unless an output texture is set.
    bool OpenVideo(unsigned, unsigned, char, nVideoMode) override
    {
        video_open = true;
        // With this flag cleared, `DrawCross` gets past its early return and its lines end in the
        // empty `Line3D`.
        video_closed = false;
        return true;
    }

    void CloseVideo() override
    {
        video_open = false;
        video_closed = true;
    }
    bool ResizeVideo(unsigned, unsigned) override { return true; }
    void SetFullscreen(bool) override {}
    void Refresh() override {}
    void* GetCurrentSystemWindowHandle() const override { return nullptr; }
    bool SetupAdditionalWindow(const void*, nRenderWindow*) override { return true; }
    void SetOutputWindow(const nRenderWindow*) override {}
    void FreeWindow(nRenderWindow*) override {}

    void BeginDraw() override {}
    void EndDraw() override {}
    void ShowFrame() override {}
    void Clear(float, float, float, float, bool) override {}
    void GrabDisplay(nTexture*) override {}
    void GrabDisplay(nPicture*) override {}
    void SetRenderTarget(nTexture*) override {}

    void SetViewMatrix(const nMatrix4&) override {}
    void SetProjectionMatrix(const nMatrix4&) override {}
    void SetWorldMatrix(const nMatrix4&) override {}
    void SetViewport(int, int, int, int) override {}

    // Leaves the item stack as it is. The entries remain until `ItemStackReset`, or a new
    // allocation, removes them.
    void RenderQueue() override {}
    void Line3D(const nVector&, const nVector&, const nColor*) override {}
    void Triangle3D(const nVector*, const nColor*, const nUV*, const nTexture*, std::uint32_t) override {}
    void Write(const nRasterFont&, const char*, float, float, float, bool, WriterAlignment, const nColor*) override {}

    // Succeeds without touching the geometry. As `renderer_data` is not set here, an octree can be
    // what lets `PushObject` accept the object.
    bool SetupGeometry(nGeometry*) override { return true; }
    void ReleaseGeometry(nGeometry*) override {}
    void UpdateGeometry(nGeometry*, GeoUpdate, const void*) override {}
    bool SetupTexture(nTexture*) override { return true; }
    bool LoadCookedTexture(nTexture*, const char*) override { return false; }
    void ReleaseTexture(nTexture*) override {}
    void BlitToTexture(nTexture*, const void*, unsigned, unsigned, unsigned, unsigned) override {}
    bool SetupMaterial(nMaterial*) override { return true; }
    void ReleaseMaterial(nMaterial*) override {}
    void UpdateMaterial(nMaterial*) override {}
    bool SetupLight(nLight*) override { return true; }
    void ReleaseLight(nLight*) override {}
    void UpdateLight(nLight*) override {}

    // Callers must cope with null here, the same result as for a program that cannot be loaded.
    std::unique_ptr<nShader> LoadShader(const char*, const char*, const char*) override { return nullptr; }
    void UnloadShader(nShader*) override {}
};
