#pragma once

#include "engine/device/renderer_data.h"
#include "engine/device/renderer_property.h"
#include "engine/resource/shader_library.h"
#include "foundation/core/sort.h"
#include "foundation/core/value_list.h"
#include "foundation/core/weak_ref.h"
#include "foundation/math/frustum.h"
#include "foundation/system/benchmark.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class nEngine;
class nGeometry;
class nItem;
class nMaterial;
class nMetaFile;
class nMetaTag;
class nObject;
class nPicture;
class nRasterFont;
class nTexture;
struct nRenderWindow;

/// How the video output is opened. The console takes everything from its own settings.
enum class nVideoMode : int {
    Default,
};

/// An object that waits to be drawn.
struct nItemStackEntry {
    ntWeakRef<nObject> object; ///< A script may delete it before it is drawn.
    nFrustum::Visibility classification = nFrustum::Inside;
};

/// The display as the engine sees it, and the state that all renderers have in common.
///
/// In a frame, scenes set the view item, call `ApplyView` and push their objects onto the item stack. `RenderQueue`
/// draws them, and `nEngine::EndDraw` empties the stack.
class nRenderer : public nWeakTarget {
public:
    enum WriterAlignment : int {
        WriterAlignLeft,   ///< Lines start at x.
        WriterAlignMiddle, ///< Each line is centred on x.
        WriterAlignRight,  ///< The block of lines ends x in from the right edge.
    };

    /// Which data of a geometry changed; the values are each renderer's own.
    enum class GeoUpdate : int;

    struct Fog {
        bool enabled = false;
        float start = 0.0f; ///< Distances from the view.
        float end = 0.0f;
        nColor color;
    };

    /// Counts since they were last cleared, which the frame loop does after each frame.
    struct Statistics {
        std::uint32_t passes = 0;
        std::uint32_t object_sent = 0; ///< Refused objects included.
        std::uint32_t object_drawn = 0;
        std::uint32_t triangle_drawn = 0;
        std::uint32_t list_drawn = 0; ///< Display lists.
    };

    /// With `make_current`, this is the engine's renderer until it is destroyed.
    nRenderer(nEngine& owner, bool make_current);
    /// A derived class closes its video first.
    virtual ~nRenderer();
    nRenderer(const nRenderer&) = delete;
    nRenderer& operator=(const nRenderer&) = delete;

    nEngine& GetEngine() const { return engine; }

    virtual const char* GetName() const = 0;
    virtual const char* GetDescription() const = 0;
    virtual const char* GetVersion() const = 0;

    virtual bool OpenVideo(unsigned video_width, unsigned video_height, char bits_per_pixel, nVideoMode mode) = 0;
    virtual void CloseVideo() = 0;
    virtual bool ResizeVideo(unsigned video_width, unsigned video_height) = 0;
    virtual void SetFullscreen(bool on) = 0;
    /// Called once a frame by whatever drives the display.
    virtual void Refresh() = 0;
    virtual void* GetCurrentSystemWindowHandle() const = 0;
    virtual bool SetupAdditionalWindow(const void* system_handle, nRenderWindow* window) = 0;
    virtual void SetOutputWindow(const nRenderWindow* window) = 0;
    virtual void FreeWindow(nRenderWindow* window) = 0;
    /// The size in pixels of the output texture or, without one, of the video.
    nVector2 GetDimensions() const;
    /// The size of the frame in the pixels that `SetViewport` counts, which need not be square.
    virtual nVector2 GetFrameSize() const { return {width, height}; }

    virtual void BeginDraw() = 0;
    virtual void EndDraw() = 0;
    virtual void ShowFrame() = 0;
    virtual void Clear(float r, float g, float b, float a, bool depth_only) = 0;
    virtual void GrabDisplay(nTexture* texture) = 0;
    virtual void GrabDisplay(nPicture* picture) = 0;
    virtual void SetRenderTarget(nTexture* texture) = 0;

    /// Takes the view matrix, the projection and the frustum from the view item, if there is one.
    virtual void ApplyView();
    virtual void SetViewMatrix(const nMatrix4& matrix) = 0;
    virtual void SetProjectionMatrix(const nMatrix4& matrix) = 0;
    virtual void SetWorldMatrix(const nMatrix4& matrix) = 0;
    virtual void SetViewport(int x, int y, int w, int h) = 0;
    /// A null `color` keeps the colour, and a `start` below 0.001 the start. The end is kept behind the start.
    void SetFog(bool enabled, const nColor* color, float start, float end);
    const Fog& GetFog() const { return fog; }

    /// Empties the item stack and makes room for `capacity` objects. Using the stack allocates nothing.
    void AllocateItemStack(unsigned capacity);
    void DeleteItemStack();
    /// Queues `object`, unless it is invisible, has no geometry that is set up, or finds the stack full.
    void PushObject(nObject* object);
    /// Classifies the entries against the frustum and culls the octrees of those in view. With `use_proxy` that is the
    /// octree of the geometry's LOD proxy, where it has one.
    void ItemStackCull(bool use_proxy);
    /// Orders the sort keys, nearest first. The entries stay where they are.
    void ItemStackSort();
    void ItemStackReset();
    /// Culls, sorts and draws the item stack.
    virtual void RenderQueue() = 0;
    std::span<const nItemStackEntry> GetItemStack() const { return stack_entries; }
    /// For each entry its index, and the depth in view space of its geometry's centre.
    std::span<const nQuickSortEntry> GetItemStackKeys() const { return stack_keys; }
    /// Whether an object has been dropped since the stack was allocated.
    bool HasItemStackOverflowed() const { return stack_overflow; }

    /// A null colour stands for a default, here and below.
    virtual void Line3D(const nVector& from, const nVector& to, const nColor* color) = 0;
    /// Takes three of each. `uvs` and `texture` may be null; `render_word` holds `nMaterial::RenderWord` bits.
    virtual void Triangle3D(const nVector* positions, const nColor* colors, const nUV* uvs, const nTexture* texture,
                            std::uint32_t render_word) = 0;
    /// Draws text at once. The screen runs from 0 to 1, with y downwards.
    virtual void Write(const nRasterFont& font, const char* text, float x, float y, float size, bool keep_aspect,
                       WriterAlignment alignment, const nColor* color) = 0;
    /// Three lines along the axes, reaching `size` from the centre. Nothing is drawn while the video is marked closed.
    void DrawCross(const nVector& centre, float size = 1.0f, const nColor* color = nullptr);
    /// Three circles around the origin of `transform`.
    void DrawBall(const nMatrix4& transform, float radius, const nColor* color = nullptr);
    void DrawOBB(const nOBB& box, const nColor* color = nullptr);

    /// Takes a copy of the geometry, and may then release its mesh with `nGeometry::Cleanup`.
    virtual bool SetupGeometry(nGeometry* geometry) = 0;
    virtual void ReleaseGeometry(nGeometry* geometry) = 0;
    virtual void UpdateGeometry(nGeometry* geometry, GeoUpdate what, const void* data) = 0;
    virtual bool SetupTexture(nTexture* texture) = 0;
    /// Gives `texture` the content of a file in the renderer's own format.
    virtual bool LoadCookedTexture(nTexture* texture, const char* path) = 0;
    virtual void ReleaseTexture(nTexture* texture) = 0;
    /// Replaces w by h texels from (x, y). `pixels` must stay as they are until the next frame has been drawn.
    virtual void BlitToTexture(nTexture* texture, const void* pixels, unsigned w, unsigned h, unsigned x,
                               unsigned y) = 0;
    virtual bool SetupMaterial(nMaterial* material) = 0;
    virtual void ReleaseMaterial(nMaterial* material) = 0;
    virtual void UpdateMaterial(nMaterial* material) = 0;
    virtual bool SetupLight(nLight* light) = 0;
    virtual void ReleaseLight(nLight* light) = 0;
    virtual void UpdateLight(nLight* light) = 0;

    /// Null when the program cannot be loaded.
    virtual std::unique_ptr<nShader> LoadShader(const char* name, const char* vertex, const char* pixel) = 0;
    virtual void UnloadShader(nShader* shader) = 0;
    /// Adds the shaders of one profile ("Default" when null) of a library to the shader list. Each path is read once:
    /// asking again gives true, whatever the profile and the first outcome.
    bool LoadShaderLibrary(const char* path, const char* profile = nullptr);
    /// Every `nShader` loaded from libraries.
    const nLinkedListId& GetShaderList() const { return shaders; }

    /// See `nRasterFont::Load`. Null on failure.
    std::unique_ptr<nRasterFont> LoadRasterFont(const char* description_path, const char* page_stem);

    /// With `exact`, the smallest power of two that holds `n`. Without, the side of a texture for `n` texels: the
    /// nearest power of two up to `map_sizemax`, halved under `loq_texture`.
    static unsigned GetPow2(unsigned n, bool exact);

    static inline unsigned map_sizemax = 4096;
    static inline bool loq_texture = false; ///< Low-quality textures.

    ntWeakRef<nItem> view_item; ///< The camera, or light, that is looked through.
    nFrustum frustum;           ///< The view volume as of the last `ApplyView`.
    ntWeakRef<nTexture> output_texture;
    float exposure = 0.25f;
    float f_stop = 0.0f;
    float focal_distance = 0.0f;
    std::uint32_t control_flags = 0; ///< Bits that scripts set, for renderers that have such effects.
    std::uint32_t system_word = 0;

    /// Asked while drawing for lights and the like, with `property_user_data` in the request.
    nRendererPropertyCallback property_callback = nullptr;
    void* property_user_data = nullptr;

    Statistics statistics;
    nBenchmark cull_benchmark;
    nBenchmark render_benchmark;

protected:
    bool video_open = false;
    /// Only the null renderer's `OpenVideo` clears it. The console renderer leaves it set, so that it draws no debug
    /// crosses: scripts call `DrawCross` there and count on seeing nothing.
    bool video_closed = true;
    float width = 1.0f; ///< Of the video, in pixels.
    float height = 1.0f;
    /// The lights that the renderer has gathered for the frame.
    std::array<ntWeakRef<nLight>, nRendererPropertyComm::max_lights> lights;
    unsigned light_count = 0;

private:
    void IncludeShaderLibrary(const nMetaFile& file, const nMetaTag& tag);
    void AddShader(const nMetaFile& file, const nMetaTag& tag, const nString& library);

    nEngine& engine;
    Fog fog;

    std::vector<nItemStackEntry> stack_entries;
    std::vector<nQuickSortEntry> stack_keys;
    unsigned stack_capacity = 0;
    bool stack_overflow = false;

    nLinkedListId shaders;
    ntLinkedList<nString> shader_libraries; ///< The paths read so far.
};
