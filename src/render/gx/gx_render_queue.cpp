/*
 * Draws the item stack through GX in two passes over the same sorted keys. RenderQueue prepares
 * ambient, order, culling and lights once; RenderQueuePass walks the keys, takes a geometry with
 * an octree leaf by leaf, and lets RenderItem call the display lists whose materials belong to the
 * pass. fog_reset_pending links the materials: it is raised when fog is switched off and lowered
 * by the next material that wants fog.
 */
#include "engine/geometry/geometry_octree.h"
#include "engine/item/object.h"
#include "foundation/system/system.h"
#include "platform/gx/gx.h"
#include "platform/os/cache.h"
#include "render/gx/gx_renderer.h"
#include "render/gx/gx_resources.h"
#include "render/gx/gx_shading.h"

#include <algorithm>

namespace {

/// Fog keeps this far inside the clipping planes.
constexpr float fog_margin = 0.1f;

nVector Bend(const nVector& vertex, const nSkinWeight& skin, std::span<const nMatrix4> bones)
{
    nVector bent;
    for (int i = 0; i < nSkinWeight::influence_count && skin.weights[i] != 0; ++i)
        bent += (skin.bones[i] < bones.size() ? vertex * bones[skin.bones[i]] : vertex) * skin.weights[i];
    return bent;
}

/// Only the positions bend; the normals stay those of the bind pose.
void ApplySkin(const nObject& object, const nGeometry& geometry, nWiiGXRenderer::GX_GeometryData& data)
{
    const std::size_t count = std::min(data.bind_pose.size(), geometry.skin_weights.size());
    for (std::size_t i = 0; i < count; ++i) {
        const nVector position = Bend(data.bind_pose[i], geometry.skin_weights[i], object.GetSkinMatrices());
        data.positions[i] = {position.x, position.y, position.z};
    }
    // GX fetches positions from main memory and does not see the CPU's data cache, so the new ones
    // are written back before a list reads them.
    DCFlushRange(data.positions.get(), count * sizeof(Vec));
}

void SetupDepthAndBlending(const nMaterial& material)
{
    if (material.blended && (material.render_word & nMaterial::Additive)) {
        GXSetZMode(true, GX_LESS, false);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE);
    } else {
        // GX_ALWAYS instead of a disabled test, because GX writes no depth at all while the test
        // is off.
        GXSetZMode(true, material.render_word & nMaterial::NoZTest ? GX_ALWAYS : GX_LESS,
                   !(material.render_word & nMaterial::NoZWrite));
        GXSetBlendMode(material.blended ? GX_BM_BLEND : GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA);
    }
}

/// Without an opacity texture every pixel has the item's alpha. Drawing is faster when none can be dropped.
void SetupAlphaTest(const nMaterial& material, float item_alpha)
{
    // Compared as bytes, as GX does: a threshold and an item alpha of 0.5 both become 127, which
    // is not greater, so the test stays on.
    const std::uint8_t threshold = ToColorByte(material.alpha_threshold);
    const bool all_pass =
        !material.GetChannelStage(nMaterial::Channel::Opacity, true) && ToColorByte(item_alpha) > threshold;
    GXSetAlphaCompare(all_pass ? GX_ALWAYS : GX_GREATER, threshold);
}

void DisableFog()
{
    GXSetFog(GX_FOG_NONE, 0, 0, {});
}

} // namespace

void nWiiGXRenderer::RenderQueue()
{
    if (!view_item)
        return;

    nSystemScope area(Area::Renderer);
    render_benchmark.Start();
    RequestAmbient();
    ItemStackSort();
    ItemStackCull(false);
    BuildLightSetup();
    CommitLightSetup();

    RenderQueuePass(false);
    RenderQueuePass(true);

    // What is drawn over the scene stays clear of its fog, and the next scene brings its own.
    DisableFog();
    fog_reset_pending = true;
    render_benchmark.Stop();
}

void nWiiGXRenderer::RenderQueuePass(bool blended)
{
    ++statistics.passes;
    const std::span<const nQuickSortEntry> keys = GetItemStackKeys();
    // Read backwards to go from far to near, the order in which blended surfaces have to cover
    // each other.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        const nItemStackEntry& entry = GetItemStack()[key->index];
        nObject* object = entry.object;
        const nGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (!geometry || entry.classification == nFrustum::Outside)
            continue;
        if (!geometry->octree) {
            RenderItem(object, geometry, blended);
            continue;
        }

        // Objects that share the geometry share its octree, which remembers only the last of them.
        geometry->octree->Cull(frustum, object->GetMatrix());
        nOctreeDisplayPool pool;
        while (const nGeometry* leaf = geometry->octree->PoolCullingResult(pool))
            RenderItem(object, leaf, blended);
    }
}

void nWiiGXRenderer::RenderItem(nObject* object, const nGeometry* geometry, bool blended)
{
    // Counted in each pass, before anything is known to be drawn: a visible object without an
    // octree adds 2 per frame, even if all its materials are opaque.
    ++statistics.object_drawn;
    GX_GeometryData* data = GXDataOf(geometry);
    if (!data)
        return;

    bool placed = false;
    for (unsigned index = 0; index < data->lists.size(); ++index) {
        const nMaterial* material = geometry->GetMaterialFromIndex(index);
        if (!material || material->blended != blended)
            continue;
        // Waits for the first material of this pass, which spares the matrix load and the skinning
        // when there is none.
        if (!std::exchange(placed, true))
            CommitObject(*object, *geometry, *data);

        const GX_DisplayList& list = data->lists[index];
        CommitMaterial(*material);
        SetupAlphaTest(*material, object->alpha);
        GXCallDisplayList(list.buffer.get(), list.size);
        ++statistics.list_drawn;
        statistics.triangle_drawn += list.polygon_count;
    }

    // The clear that comes with a frame buffer copy obeys the depth write setting, so a material
    // that turned writing off must not leave it off.
    GXSetZMode(true, GX_LESS, true);
    GXSetBlendMode(GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA);
}

void nWiiGXRenderer::CommitObject(nObject& object, const nGeometry& geometry, GX_GeometryData& data)
{
    SetWorldMatrix(object.GetMatrix());
    if (geometry.HasSkin())
        ApplySkin(object, geometry, data);
    GXSetArray(GX_VA_POS, data.positions.get(), sizeof(Vec));
    // The shading stages take the item's alpha from this register, so it has to be set before the
    // object's lists are called.
    GXSetTevColor(GX_TEVREG0, ToGXColor({1, 1, 1, object.alpha}));
}

void nWiiGXRenderer::CommitMaterial(const nMaterial& material)
{
    SetupDepthAndBlending(material);
    GXSetCullMode(material.render_word & nMaterial::DoubleSided ? GX_CULL_NONE : GX_CULL_BACK);
    if (material.render_word & nMaterial::NoFog) {
        DisableFog();
        fog_reset_pending = true;
    } else if (std::exchange(fog_reset_pending, false)) {
        CommitFog();
    }

    const GXColor ambient_light = ToGXColor(ambient * material.ambient + material.self_illumination);
    // One bit per light: 3 lights give (1 << 3) - 1 = 7, none gives 0, and 8 fill the byte with
    // 255.
    SetupMaterialShading(material, {ambient_light, static_cast<std::uint8_t>((1u << light_count) - 1), toon_texture});
}

void nWiiGXRenderer::CommitFog()
{
    const Fog& scene_fog = GetFog();
    if (!scene_fog.enabled || !view_item)
        return DisableFog();
    // With the planes at 1 and 100, a fog from 0 to 500 becomes 1.1 to 99.9, while one from 20 to
    // 50 stays as it is.
    GXSetFog(GX_FOG_LIN, std::max(scene_fog.start, view_item->GetNearClippingPlane() + fog_margin),
             std::min(scene_fog.end, view_item->GetFarClippingPlane() - fog_margin), ToGXColor(scene_fog.color));
}
