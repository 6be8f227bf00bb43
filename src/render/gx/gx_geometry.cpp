/*
 * Turns a geometry into display lists, one for each material that has polygons in it. Positions go
 * to a separate array and are sent as 16-bit indices, while normals, colors and texture
 * coordinates are written into the lists themselves. `SetupGeometry` copies the positions, then
 * has `BuildDisplayLists` count, size and record each list, setting up materials on the way where
 * needed. A material's vertex descriptor fixes the layout, so `SendPolygon` has to send exactly
 * the attributes that `SetupMaterial` described. `renderer_data` holds the result and marks the
 * setup as done until a release resets it.
 */
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "platform/gx/gx.h"
#include "platform/os/cache.h"
#include "render/gx/gx_renderer.h"
#include "render/gx/gx_resources.h"

#include <algorithm>
#include <limits>

namespace {

/// Positions are indexed with 16 bits, 0 to 65,535.
constexpr std::size_t max_vertex_count = std::size_t{std::numeric_limits<std::uint16_t>::max()} + 1;
constexpr int normal_fraction_bits = 6;
// In 16 signed bits this leaves a range from -32 to just under 32. A coordinate of 33 becomes
// 33,792, wraps to -31,744 and reads back as -31, a whole 64 repeats away.
constexpr int uv_fraction_bits = 10;

/// How much of a geometry one material has.
struct Share {
    std::size_t polygons = 0;
    std::size_t corners = 0;
};

GXAttr UVAttribute(unsigned set)
{
    return static_cast<GXAttr>(GX_VA_TEX0 + set);
}

/// Truncates, and wraps around where the type is too narrow. Artwork depends on both.
template <typename Integer>
Integer Quantize(float value, int scale)
{
    return static_cast<Integer>(ToInteger<std::int32_t>(value * static_cast<float>(scale)));
}

void SendNormal(const nVector& normal)
{
    // One less than the 64 that stands for 1.0 in this format, so a unit component is sent as 63
    // and read back as 63/64, about 0.98.
    constexpr int scale = (1 << normal_fraction_bits) - 1;
    GXNormal3s8(Quantize<std::int8_t>(normal.x, scale), Quantize<std::int8_t>(normal.y, scale),
                Quantize<std::int8_t>(normal.z, scale));
}

/// Red, green and blue in 5, 6 and 5 bits, as the vertex format's `GX_RGB565` holds them.
void SendColor(const nColor& color)
{
    // Half grey gives 15, 31 and 15, which add up to 30,720 + 992 + 15 = 31,727. The fields are
    // added, so a channel above 1 carries into its neighbour.
    const auto field = [](float value, int bits, int shift) {
        return Quantize<std::uint32_t>(value, (1 << bits) - 1) << shift;
    };
    GXColor1u16(static_cast<std::uint16_t>(field(color.r, 5, 11) + field(color.g, 6, 5) + field(color.b, 5, 0)));
}

void SendUV(const nUV& uv)
{
    constexpr int scale = 1 << uv_fraction_bits;
    GXTexCoord2s16(Quantize<std::int16_t>(uv.u, scale), Quantize<std::int16_t>(uv.v, scale));
}

// Lets an attribute array be empty or shorter than the bindings; the corners it does not reach get
// `absent`.
template <typename T>
T ValueOr(const std::vector<T>& values, std::size_t index, const T& absent)
{
    return index < values.size() ? values[index] : absent;
}

/// A geometry that smooths nothing has no vertex normals, and is lit flat.
void SendPolygon(const nGeometry& geometry, const nPolygon& polygon, const nWiiGXRenderer::GX_MaterialData& material)
{
    const nVector flat_normal = geometry.GetAreaVector(polygon).Normalize();
    GXBegin(GX_TRIANGLEFAN, GX_VTXFMT0, polygon.binding_count);
    for (unsigned corner = 0; corner < polygon.binding_count; ++corner) {
        const std::size_t binding = polygon.first_binding + corner;
        // Positions are shared between corners and go through `bindings`, but the other attributes
        // are stored per corner. For `first_binding` 8 and corner 2 the position is number
        // `bindings[10]`, while the normal is `vertex_normals[10]` itself.
        GXPosition1x16(static_cast<std::uint16_t>(geometry.bindings[binding]));
        SendNormal(ValueOr(geometry.vertex_normals, binding, flat_normal));
        if (material.has_colors)
            SendColor(ValueOr(geometry.colors, binding, nColor::White));
        // GX takes a vertex's attributes in a fixed order: position, normal, color, then the
        // texture coordinates by rising set. One too many or too few would shift everything after
        // it in the list.
        for (unsigned set = 0; set < nUVMapCount; ++set)
            if (material.has_uv_set[set])
                SendUV(ValueOr(geometry.uv_sets[set], binding, {}));
    }
    GXEnd();
}

// A quad and a triangle of the same material make 2 polygons and 7 corners. Polygons whose
// material number is out of range are left out here, and no list is built for them either.
std::vector<Share> CountShares(const nGeometry& geometry)
{
    std::vector<Share> shares(geometry.GetMaterialCount());
    for (const nPolygon& polygon : geometry.polygons) {
        if (polygon.material < shares.size()) {
            ++shares[polygon.material].polygons;
            shares[polygon.material].corners += polygon.binding_count;
        }
    }
    return shares;
}

bool CopyPositions(const nGeometry& geometry, nWiiGXRenderer::GX_GeometryData& data)
{
    const std::vector<nVector>& vertices = geometry.vertices;
    // Asks for at least one element, so that a null result means a failed allocation even when the
    // geometry is empty.
    data.positions = MakeWiiMEM2Array<Vec>(std::max<std::size_t>(vertices.size(), 1));
    if (!data.positions)
        return false;

    std::transform(vertices.begin(), vertices.end(), data.positions.get(), [](const nVector& v) {
        return Vec{v.x, v.y, v.z};
    });
    // The graphics processor reads memory and not the processor's cache, so the positions must be
    // written back before anything is drawn from them.
    DCFlushRange(data.positions.get(), vertices.size() * sizeof(Vec));
    if (geometry.HasSkin())
        data.bind_pose = vertices;
    return true;
}

} // namespace

void nWiiGXRenderer::SetupVertexFormat()
{
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_S8, normal_fraction_bits);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0);
    for (unsigned set = 0; set < nUVMapCount; ++set)
        GXSetVtxAttrFmt(GX_VTXFMT0, UVAttribute(set), GX_TEX_ST, GX_S16, uv_fraction_bits);
}

bool nWiiGXRenderer::SetupMaterial(nMaterial* material)
{
    if (material->renderer_data)
        return true;

    nSystemScope area(Area::Renderer);
    auto data = std::make_unique<GX_MaterialData>();
    data->has_colors = material->render_word & nMaterial::VertexColor;
    // Stages that share a set mark it once, so its coordinates are sent once per corner. A stage
    // whose set is out of range adds none.
    for (const nMaterial::TextureStage& stage : material->stages)
        if (stage.uv_set < nUVMapCount)
            data->has_uv_set[stage.uv_set] = true;

    SetupVertexFormat();
    // The layout is put together in GX's current state and then read back as a whole. That state
    // stays changed, so whoever sends vertices next must load the descriptor they need.
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, data->has_colors ? GX_DIRECT : GX_NONE);
    for (unsigned set = 0; set < nUVMapCount; ++set)
        GXSetVtxDesc(UVAttribute(set), data->has_uv_set[set] ? GX_DIRECT : GX_NONE);
    GXGetVtxDescv(data->descriptor.data());
    material->renderer_data = std::move(data);
    return true;
}

void nWiiGXRenderer::ReleaseMaterial(nMaterial* material)
{
    // A new setup takes the layout from the material as it is then, but display lists that were
    // already recorded keep the layout they were built with.
    material->renderer_data.reset();
}

bool nWiiGXRenderer::SetupGeometry(nGeometry* geometry)
{
    if (geometry->renderer_data)
        return true;

    nSystemScope area(Area::Renderer);
    LOG_HEADING << "Setting up geometry '" << geometry->name << "'...";
    // Exactly 65,536 vertices still fit, with 65,535 as the last index. One more would wrap to
    // index 0 in `SendPolygon`.
    if (geometry->vertices.size() > max_vertex_count) {
        LOG_ERROR << "Geometry '" << geometry->name << "' has more than " << max_vertex_count
                  << " vertices and will not be drawn.";
        return false;
    }

    geometry->UpdateRenderWord();
    geometry->BuildPolyIndex();
    auto data = std::make_unique<GX_GeometryData>();
    if (!CopyPositions(*geometry, *data) || !BuildDisplayLists(*geometry, *data)) {
        LOG_ERROR << "No memory for geometry '" << geometry->name << "'.";
        return false;
    }

    LOG_PLAIN << "Done.\n\n";
    // Handed over only once everything has succeeded. After a failure `data` frees what was built
    // so far, and the next call starts again from nothing.
    geometry->renderer_data = std::move(data);
    geometry->Cleanup();
    return true;
}

bool nWiiGXRenderer::BuildDisplayLists(const nGeometry& geometry, GX_GeometryData& data)
{
    const std::vector<Share> shares = CountShares(geometry);
    // Lists are found by material number, so a material that is skipped below keeps an empty entry
    // and does not move the later ones up.
    data.lists.resize(shares.size());
    SetupVertexFormat();
    for (unsigned index = 0; index < shares.size(); ++index) {
        nMaterial* material = geometry.GetMaterialFromIndex(index);
        if (!material || shares[index].polygons == 0)
            continue;
        // This has to happen before recording starts, because the descriptor is needed for the
        // list and setting up a material issues GX state commands of its own.
        if (!material->renderer_data) {
            SetupMaterial(material);
            material->Update();
        }

        GX_DisplayList& list = data.lists[index];
        GXSetVtxDescv(GXDataOf(material)->descriptor.data());
        const std::size_t capacity = GXGetDisplayListSize(GX_VTXFMT0, shares[index].polygons, shares[index].corners);
        list.buffer = MakeWiiMEM2Array<std::uint8_t>(capacity);
        if (!list.buffer)
            return false;

        GXBeginDisplayList(list.buffer.get(), capacity);
        list.polygon_count = DirectGeometryRender(&geometry, index);
        list.size = GXEndDisplayList();
        DCFlushRange(list.buffer.get(), list.size);
        LOG_PLAIN << "    Display list size = " << list.size << " byte(s).";
    }
    return true;
}

// Sends the vertices to wherever GX commands currently go, which is the list while
// `BuildDisplayLists` is recording. Each call walks all polygons and picks out its own, so 4
// materials and 1,000 polygons take 4,000 tests.
unsigned nWiiGXRenderer::DirectGeometryRender(const nGeometry* geometry, unsigned material_index)
{
    const GX_MaterialData* material = GXDataOf(geometry->GetMaterialFromIndex(material_index));
    if (!material)
        return 0;

    LOG_PLAIN << "Building material #" << material_index << " display list.";
    GXSetVtxDescv(material->descriptor.data());
    unsigned count = 0;
    for (const nPolygon& polygon : geometry->polygons) {
        if (polygon.material == material_index) {
            SendPolygon(*geometry, polygon, *material);
            ++count;
        }
    }
    LOG_PLAIN << "    Done. " << count << " polygon(s) in list.";
    return count;
}

void nWiiGXRenderer::ReleaseGeometry(nGeometry* geometry)
{
    geometry->renderer_data.reset();
}
