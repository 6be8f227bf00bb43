#pragma once

#include "engine/device/null_renderer.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

/// A renderer that notes what it is asked to do. It treats resources as the console's does: set-up hangs data on them
/// unless they have some, and release takes it away. Its video measures 608 x 456 and its item stack holds 2048.
class RecordingRenderer : public nNull_Renderer {
public:
    struct Line {
        nVector from;
        nVector to;
        std::optional<nColor> color;
    };

    struct Triangle {
        std::array<nVector, 3> positions;
        std::optional<nColor> color; ///< The first; the console uses no other.
        std::optional<std::array<nUV, 3>> uvs;
        const nTexture* texture = nullptr;
        std::uint32_t render_word = 0;
    };

    struct Text {
        const nRasterFont* font = nullptr;
        std::string text;
        float x = 0;
        float y = 0;
        float size = 0;
        bool keep_aspect = false;
        WriterAlignment alignment = WriterAlignLeft;
        std::optional<nColor> color;
    };

    struct Blit {
        nTexture* texture = nullptr;
        const void* pixels = nullptr;
        unsigned width = 0;
        unsigned height = 0;
    };

    /// A geometry, or a leaf of its octree, that `RenderQueue` found in view.
    struct Draw {
        nObject* object = nullptr;
        const nGeometry* geometry = nullptr;
    };

    explicit RecordingRenderer(nEngine& owner, bool make_current = true);

    void SetDimensions(float new_width, float new_height);
    /// How many of `calls` are exactly `call`, or are `call` with a name behind it.
    int Count(std::string_view call) const;
    /// Empties all the records.
    void Forget();
    /// How many textures, geometries and materials hold data of this renderer's.
    long CountLiveData() const { return data_token.use_count() - 1; }

    void BeginDraw() override { Note("BeginDraw"); }
    void EndDraw() override { Note("EndDraw"); }
    void ShowFrame() override { Note("ShowFrame"); }
    void Refresh() override { Note("Refresh"); }
    void Clear(float r, float g, float b, float a, bool depth_only) override;
    void GrabDisplay(nTexture*) override { Note("GrabDisplay"); }
    void GrabDisplay(nPicture*) override { Note("GrabDisplay"); }

    void ApplyView() override;
    void SetViewMatrix(const nMatrix4& matrix) override { view_matrix = matrix; }
    void SetProjectionMatrix(const nMatrix4& matrix) override { projection_matrix = matrix; }
    void SetWorldMatrix(const nMatrix4& matrix) override { world_matrix = matrix; }
    void SetViewport(int x, int y, int w, int h) override { viewport = {x, y, w, h}; }

    void RenderQueue() override;
    void Line3D(const nVector& from, const nVector& to, const nColor* color) override;
    void Triangle3D(const nVector* positions, const nColor* colors, const nUV* uvs, const nTexture* texture,
                    std::uint32_t render_word) override;
    void Write(const nRasterFont& font, const char* text, float x, float y, float size, bool keep_aspect,
               WriterAlignment alignment, const nColor* color) override;

    bool SetupGeometry(nGeometry* geometry) override;
    void ReleaseGeometry(nGeometry* geometry) override;
    bool SetupTexture(nTexture* texture) override;
    /// Takes any file that is not empty for a texture of 8 x 8.
    bool LoadCookedTexture(nTexture* texture, const char* path) override;
    void ReleaseTexture(nTexture* texture) override;
    void BlitToTexture(nTexture* texture, const void* pixels, unsigned w, unsigned h, unsigned x, unsigned y) override;
    bool SetupMaterial(nMaterial* material) override;
    void ReleaseMaterial(nMaterial* material) override;
    void UpdateMaterial(nMaterial* material) override;
    bool SetupLight(nLight*) override;
    void ReleaseLight(nLight*) override { Note("ReleaseLight"); }
    void UpdateLight(nLight*) override { Note("UpdateLight"); }

    std::unique_ptr<nShader> LoadShader(const char* name, const char* vertex, const char* pixel) override;

    /// Like the console's renderer, release the mesh of a geometry at set-up.
    bool release_meshes = false;
    /// Like the console's renderer, release at set-up the pixels of a texture that is not dynamic.
    bool release_pixels = false;
    /// Unlike the console's renderer, load shaders.
    bool has_shaders = false;

    /// The operations in order, those on a resource with its name: "BeginDraw", "SetupTexture wall.tga". The setters
    /// of matrices and of the viewport are left out.
    std::vector<std::string> calls;
    std::vector<Line> lines;
    std::vector<Triangle> triangles;
    std::vector<Text> texts;
    std::vector<Blit> blits;
    std::vector<Draw> draws; ///< Farthest first.
    std::vector<nColor> clears;

    nMatrix4 view_matrix;
    nMatrix4 projection_matrix;
    nMatrix4 world_matrix;
    std::array<int, 4> viewport{};

private:
    void Note(std::string_view call, std::string_view name = {});
    /// Returns whether `data` was null.
    bool Attach(std::unique_ptr<nRendererData>& data);
    void DrawObject(nObject& object);

    /// Shared by all data, which may outlive the renderer.
    std::shared_ptr<int> data_token = std::make_shared<int>();
};
