/*
 * Turns the renderer operations an engine asks for into records that a test can read back.
 * Operations put their name in `calls` through `Note`, and the drawing ones also append their
 * arguments to a typed list. Set-up hangs a `CountedData` on a resource through `Attach` and
 * release resets it, so the use count of one shared token tells how many resources are still set
 * up. `RenderQueue` sorts and culls the item stack, then lists what is left in `draws`.
 */
#include "support/engine/recording_renderer.h"

#include "engine/geometry/geometry.h"
#include "engine/geometry/geometry_octree.h"
#include "engine/item/object.h"
#include "engine/material/material.h"
#include "engine/resource/texture.h"
#include "foundation/io/stream.h"

#include <algorithm>

namespace {

// Each instance holds one reference to the renderer's token. With two textures and a material set
// up the use count is 4, and `CountLiveData` takes off the renderer's own reference to give 3.
struct CountedData : nRendererData {
    explicit CountedData(std::shared_ptr<int> shared_token) : token(std::move(shared_token)) {}

    std::shared_ptr<int> token;
};

// Reads one colour only, even from an array, and keeps no pointer to it. Null becomes an empty
// optional, so a record tells "no colour given" from any real colour.
std::optional<nColor> Copy(const nColor* color)
{
    return color ? std::optional(*color) : std::nullopt;
}

} // namespace

RecordingRenderer::RecordingRenderer(nEngine& owner, bool make_current) : nNull_Renderer(owner, make_current)
{
    SetDimensions(608, 456);
    AllocateItemStack(2048);
}

void RecordingRenderer::SetDimensions(float new_width, float new_height)
{
    width = new_width;
    height = new_height;
}

int RecordingRenderer::Count(std::string_view call) const
{
    // The space stops a match on part of an operation's name: after "SetupLight", `Count("Setup")`
    // is still 0, while `Count("Clear")` takes in "Clear depth".
    const std::string with_name = std::string(call) + ' ';
    const auto matches = [&](const std::string& noted) { return noted == call || noted.starts_with(with_name); };
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), matches));
}

// Matrices, viewport and the data hung on resources stay as they are, so `CountLiveData` does not
// change.
void RecordingRenderer::Forget()
{
    calls.clear();
    lines.clear();
    triangles.clear();
    texts.clear();
    blits.clear();
    draws.clear();
    clears.clear();
}

void RecordingRenderer::Note(std::string_view call, std::string_view name)
{
    std::string& noted = calls.emplace_back(call);
    if (!name.empty())
        noted.append(" ").append(name);
}

// Data that is already there is kept, and the false result lets callers skip the work that belongs
// to the first set-up only.
bool RecordingRenderer::Attach(std::unique_ptr<nRendererData>& data)
{
    if (data)
        return false;
    data = std::make_unique<CountedData>(data_token);
    return true;
}

void RecordingRenderer::Clear(float r, float g, float b, float a, bool depth_only)
{
    Note("Clear", depth_only ? "depth" : "");
    clears.emplace_back(r, g, b, a);
}

void RecordingRenderer::ApplyView()
{
    Note("ApplyView");
    nRenderer::ApplyView();
}

void RecordingRenderer::RenderQueue()
{
    // Noted even without a view item, though nothing is drawn then.
    Note("RenderQueue");
    if (!view_item)
        return;

    ItemStackSort();
    ItemStackCull(false);
    const auto keys = GetItemStackKeys();
    // Walked from the last key to the first, which gives `draws` its order.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        const nItemStackEntry& entry = GetItemStack()[key->index];
        // Every classification but `Outside` counts as in view, so an object that is partly
        // visible is drawn.
        if (entry.object && entry.classification != nFrustum::Outside)
            DrawObject(*entry.object);
    }
}

void RecordingRenderer::DrawObject(nObject& object)
{
    const nGeometry* geometry = object.GetGeometry();
    if (!geometry)
        return;
    if (!geometry->octree) {
        draws.push_back({&object, geometry});
        return;
    }

    // Each leaf handed out becomes a draw of the same object: three leaves give three entries, and
    // none gives no entry.
    nOctreeDisplayPool pool;
    while (const nGeometry* leaf = geometry->octree->PoolCullingResult(pool))
        draws.push_back({&object, leaf});
}

void RecordingRenderer::Line3D(const nVector& from, const nVector& to, const nColor* color)
{
    Note("Line3D");
    lines.push_back({from, to, Copy(color)});
}

void RecordingRenderer::Triangle3D(const nVector* positions, const nColor* colors, const nUV* uvs,
                                   const nTexture* texture, std::uint32_t render_word)
{
    Note("Triangle3D");
    // `positions` must hold three vectors, and so must `uvs` hold three pairs unless it is null.
    // The texture is kept by address.
    triangles.push_back({{positions[0], positions[1], positions[2]}, Copy(colors), std::nullopt, texture, render_word});
    if (uvs)
        triangles.back().uvs = {uvs[0], uvs[1], uvs[2]};
}

void RecordingRenderer::Write(const nRasterFont& font, const char* text, float x, float y, float size, bool keep_aspect,
                              WriterAlignment alignment, const nColor* color)
{
    Note("Write");
    texts.push_back({&font, text ? text : "", x, y, size, keep_aspect, alignment, Copy(color)});
}

bool RecordingRenderer::SetupGeometry(nGeometry* geometry)
{
    Note("SetupGeometry", geometry->name);
    // `Attach` has to come first in the condition, as the data must be hung on the geometry
    // whether or not meshes are released.
    if (Attach(geometry->renderer_data) && release_meshes)
        geometry->Cleanup();
    return true;
}

void RecordingRenderer::ReleaseGeometry(nGeometry* geometry)
{
    Note("ReleaseGeometry", geometry->name);
    geometry->renderer_data.reset();
}

bool RecordingRenderer::SetupTexture(nTexture* texture)
{
    Note("SetupTexture", texture->name);
    if (Attach(texture->renderer_data) && release_pixels && !(texture->flags & nTexture::Dynamic))
        texture->Stub(texture->GetWidth(), texture->GetHeight());
    return true;
}

bool RecordingRenderer::LoadCookedTexture(nTexture* texture, const char* path)
{
    Note("LoadCookedTexture", path);
    // A load that fails is noted too, but hangs no data on the texture.
    if (nStream::FileSize(path) == 0)
        return false;
    if (Attach(texture->renderer_data))
        texture->Stub(8, 8);
    return true;
}

void RecordingRenderer::ReleaseTexture(nTexture* texture)
{
    Note("ReleaseTexture", texture->name);
    texture->renderer_data.reset();
}

// The pixels are recorded by address, not copied, so read them only while the caller's buffer
// lives. The last two arguments are not recorded.
void RecordingRenderer::BlitToTexture(nTexture* texture, const void* pixels, unsigned w, unsigned h, unsigned, unsigned)
{
    Note("BlitToTexture", texture->name);
    blits.push_back({texture, pixels, w, h});
}

bool RecordingRenderer::SetupMaterial(nMaterial* material)
{
    Note("SetupMaterial", material->name);
    Attach(material->renderer_data);
    return true;
}

void RecordingRenderer::ReleaseMaterial(nMaterial* material)
{
    Note("ReleaseMaterial", material->name);
    material->renderer_data.reset();
}

void RecordingRenderer::UpdateMaterial(nMaterial* material)
{
    Note("UpdateMaterial", material->name);
}

bool RecordingRenderer::SetupLight(nLight*)
{
    Note("SetupLight");
    return true;
}

std::unique_ptr<nShader> RecordingRenderer::LoadShader(const char* name, const char* vertex, const char* pixel)
{
    // Noted before the test of `has_shaders`, so refused loads count as well. The entry reads
    // "LoadShader", then the name and both paths.
    Note("LoadShader", nString::Format("%s %s %s", name, vertex, pixel));
    if (!has_shaders)
        return nullptr;
    auto shader = std::make_unique<nShader>();
    shader->name = name;
    return shader;
}
