#pragma once

#include "engine/device/renderer.h"
#include "engine/material/material.h"
#include "foundation/math/matrix4.h"
#include "foundation/memory/memory.h"
#include "foundation/system/thread.h"
#include "platform/gx/gx_types.h"
#include "platform/vi/vi.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class nWiiGXRenderer;

/// Applies queued texture updates between frames, when the graphics processor reads no texture.
class WiiGXDynamicThread final : public nThread {
public:
    explicit WiiGXDynamicThread(nWiiGXRenderer& owner) : renderer(owner) {}

    void Execute() override;

private:
    nWiiGXRenderer& renderer;
};

/// New texels that wait for the end of the frame.
struct nWiiGXTextureUpdate {
    ntWeakRef<nTexture> texture;
    const void* source = nullptr;     ///< Only compared: it may be gone by the end of the frame.
    std::vector<std::uint8_t> texels; ///< Empty when the source is the texture's own picture, which is read then.
};

/// Copies the 16 floats of a matrix. The engine and GX store them alike, so there is rarely a reason to `transpose`.
void Matrix4ToGX(const nMatrix4& matrix, Mtx44 out, bool transpose = false);

/// The console's renderer. It speaks only GX and VI. One of them at a time may have its video open, and that has to
/// happen before anything is drawn.
class nWiiGXRenderer final : public nRenderer {
public:
    /// What the renderer hangs on resources; see gx_resources.h.
    struct GX_TextureData;
    struct GX_MaterialData;
    struct GX_GeometryData;
    struct GX_DisplayList;

    nWiiGXRenderer(nEngine& owner, bool make_current);
    ~nWiiGXRenderer() override;

    const char* GetName() const override { return "WiiGX"; }
    const char* GetDescription() const override { return "NINTENDO Wii GX renderer."; }
    const char* GetVersion() const override { return "0.0.1"; }

    /// The arguments are ignored: the console's settings decide. The dimensions become 608 x 456, or 832 x 456 on a
    /// widescreen console, though the frame buffer (and with it the viewport) is 640 pixels wide in both.
    bool OpenVideo(unsigned = 0, unsigned = 0, char = 0, nVideoMode = nVideoMode::Default) override;
    /// Chooses the render mode from the console's settings, and points `mode` at it.
    void SetupVideoModeOfficial(GXRenderModeObj*& mode);
    /// Restores the state that drawing starts from, after something else has drawn.
    void SetupDefaultRenderStates();
    /// Restores vertex format 0, that of geometries.
    void SetupVertexFormat();
    /// Loads the toon ramp, "toon.tga". True even when it is missing; lit textures are then shaded smoothly.
    bool LoadWiiExtras();

    /// Hands the frame to the TV, and waits while its frame buffer is still on screen.
    void ShowFrame() override;
    /// Clears the whole frame buffer, whatever the viewport. `a` is ignored.
    void Clear(float r, float g, float b, float a, bool depth_only) override;

    /// The camera's view and projection. Single triangles stay on the screen, so they go on without this projection.
    void ApplyView() override;
    void SetViewMatrix(const nMatrix4& matrix) override { view_matrix = matrix; }
    /// Always in perspective: the matrix's last line is not looked at. Set other than by `ApplyView`, it also places
    /// single triangles, as a 2D scene's frame does.
    void SetProjectionMatrix(const nMatrix4& matrix) override;
    void SetWorldMatrix(const nMatrix4& matrix) override;
    nVector2 GetFrameSize() const override;
    /// In pixels of the frame buffer, from its bottom left.
    void SetViewport(int x, int y, int w, int h) override;

    /// Draws the item stack from far to near: first all opaque materials, then the blended ones.
    void RenderQueue() override;
    /// Asks the scene for the lights that touch the view.
    void BuildLightSetup();
    /// Loads those lights into GX, placed in view space; one that has been deleted is dark.
    void CommitLightSetup();
    /// One of the two passes of `RenderQueue`.
    void RenderQueuePass(bool blended);
    /// Draws those materials of `geometry` that are, or are not, blended.
    void RenderItem(nObject* object, const nGeometry* geometry, bool blended);

    /// On screen, with x and y from -1 to 1 and y upwards, under the projection that places single triangles; z, all
    /// colours but the first and the render word are ignored. The projection, culling, blending and shading that it
    /// sets stay set.
    void Triangle3D(const nVector* positions, const nColor* colors, const nUV* uvs, const nTexture* texture,
                    std::uint32_t render_word) override;
    void Write(const nRasterFont& font, const char* text, float x, float y, float size, bool keep_aspect,
               WriterAlignment alignment, const nColor* color) override;

    /// False, and the geometry is never drawn, when it has more vertices than 16 bits can count.
    bool SetupGeometry(nGeometry* geometry) override;
    void ReleaseGeometry(nGeometry* geometry) override;
    /// Sends the polygons of one material under that material's vertex descriptor, and returns how many there are.
    unsigned DirectGeometryRender(const nGeometry* geometry, unsigned material_index);
    /// Decides which attributes the material's polygons carry. Geometries set up later never carry others.
    bool SetupMaterial(nMaterial* material) override;
    void ReleaseMaterial(nMaterial* material) override;

    /// A texture without pixels becomes a small yellow one.
    bool SetupTexture(nTexture* texture) override;
    /// Takes the first image of a TPL file. False, with the texture untouched, when the file is missing or damaged.
    bool LoadCookedTexture(nTexture* texture, const char* path) override;
    void ReleaseTexture(nTexture* texture) override;
    /// Replaces all texels, given as A, R, G, B bytes, at the end of the frame. Ignored for another size than the
    /// texture's, for a cooked texture, and while an update from other pixels is waiting. The offsets are not used.
    void BlitToTexture(nTexture* texture, const void* pixels, unsigned w, unsigned h, unsigned, unsigned) override;
    /// Applies the waiting updates, in the order they came. The texture thread calls it between frames.
    void ProcessTextureUpdateQueue();

    // What the console has no means or no need for.
    void CloseVideo() override {}
    bool ResizeVideo(unsigned, unsigned) override { return true; }
    void SetFullscreen(bool) override {}
    void Refresh() override {}
    void* GetCurrentSystemWindowHandle() const override { return nullptr; }
    bool SetupAdditionalWindow(const void*, nRenderWindow*) override { return false; }
    void SetOutputWindow(const nRenderWindow*) override {}
    void FreeWindow(nRenderWindow*) override {}
    void BeginDraw() override {}
    void EndDraw() override {}
    void GrabDisplay(nTexture*) override {}
    void GrabDisplay(nPicture*) override {}
    void SetRenderTarget(nTexture*) override {}
    void Line3D(const nVector&, const nVector&, const nColor*) override {}
    void UpdateGeometry(nGeometry*, GeoUpdate, const void*) override {}
    void UpdateMaterial(nMaterial*) override {}
    bool SetupLight(nLight*) override { return false; }
    void ReleaseLight(nLight*) override {}
    void UpdateLight(nLight*) override {}
    std::unique_ptr<nShader> LoadShader(const char*, const char*, const char*) override { return nullptr; }
    void UnloadShader(nShader*) override {}

    GXRenderModeObj* render_mode = nullptr; ///< Null until the video is open.
    VITvFormat tv_format = VI_NTSC;
    /// Turns light into the colour that lit textures are multiplied by: red picks its column, green its row.
    ntWeakRef<nTexture> toon_texture;

private:
    void AllocateFrameBuffers();
    void RequestAmbient();
    void CommitFog();
    void CommitObject(nObject& object, const nGeometry& geometry, GX_GeometryData& data);
    void CommitMaterial(const nMaterial& material);
    bool BuildDisplayLists(const nGeometry& geometry, GX_GeometryData& data);

    GXRenderModeObj render_mode_storage;
    WiiMEM2Array<std::uint8_t> xfb_block;
    /// The external frame buffers: two that take turns on screen, and one that takes the copies made only to clear.
    std::array<void*, 3> xfb{};

    nMatrix4 view_matrix;
    nMatrix4 triangle_projection; ///< The last projection set for the screen, not for a camera's view.
    nColor ambient;
    bool fog_reset_pending = true; ///< GX does not hold the scene's fog.

    nMutex texture_update_mutex;
    std::vector<nWiiGXTextureUpdate> texture_updates;
    WiiGXDynamicThread gx_dynamic_thread{*this};
};
