/*
 * Draws a scene's debugging aids: crosses, bones, bounds, trigger volumes, wire figures and name
 * labels. `nScene::DBG_Scene` walks the lights, objects, cameras and triggers, giving them markers
 * or volumes and, except for objects, figures, and then labels the selected active items.
 * `DBG_Item` and `DBG_ItemId` do the marker or the label for a single item. Markers and figures
 * are sized by `visualisation_scale`, while labels are laid out in screen coordinates and need a
 * current camera.
 */
#include "engine/device/renderer.h"
#include "engine/geometry/geometry.h"
#include "engine/material/material.h"
#include "scene/item/managed_camera.h"
#include "scene/item/managed_light.h"
#include "scene/item/managed_object.h"
#include "scene/item/trigger.h"
#include "scene/scene.h"

#include <unordered_set>

namespace {

constexpr nColor bone_color{0.65f, 0.65f, 0.75f, 0.5f};
constexpr nColor cross_color{0.75f, 0.75f, 0.75f};
constexpr nColor highlight_color{1, 0.65f, 0.16f};
constexpr nColor figure_color{0.72f, 0.72f, 0.72f};
constexpr nColor label_background{0.5f, 0.5f, 0.5f, 0.7f};

constexpr float cross_size = 0.075f;

// Labels are measured in screen coordinates.
constexpr float label_drop = 0.05f;
constexpr float label_height = 0.03f;
// Turns the font's own line width into screen width: a line of 2 font units gets a bar 0.15 * 2 =
// 0.3 wide between its caps.
constexpr float label_width_per_font_unit = 0.15f;
constexpr float label_text_size = 0.4f;

/// By `nMItem::ItemType`.
constexpr const char* label_prefixes[] = {"", "Camera: ", "Object: ", "Light: ", "Trigger: "};

/// Two pyramids on one square, from the joint to the bone's own position.
void DrawBone(nRenderer& renderer, const nVector& joint, const nMatrix4& bone)
{
    // In units of the bone's length, with z running from the joint to the bone. For a bone 2 long,
    // the square lies 0.4 from the joint and its sides are 0.4 long.
    constexpr nVector square[] = {{-0.1f, 0.1f, 0.2f}, {0.1f, 0.1f, 0.2f}, {0.1f, -0.1f, 0.2f}, {-0.1f, -0.1f, 0.2f}};

    const nVector direction = bone.GetTranslation() - joint;
    const nVector up = bone.GetRow(1);
    // The direction alone would leave the turn about it open; the bone's own second row settles
    // it, so the figure rolls with the bone.
    const nMatrix4 frame = nMatrix4::FromMatrix3(nMatrix3::FromOrthonormalBasis(direction, &up), joint);
    const auto place = [&](const nVector& point) { return point * direction.Len() * frame; };

    for (size_t i = 0; i < std::size(square); ++i) {
        const nVector corner = place(square[i]);
        renderer.Line3D(joint, corner, &bone_color);
        renderer.Line3D(corner, place({0, 0, 1}), &bone_color);
        renderer.Line3D(corner, place(square[(i + 1) % std::size(square)]), &bone_color);
    }
}

void DrawBounds(nRenderer& renderer, nItem& object)
{
    nMinMax bounds;
    object.ComputeMinMax(bounds);
    // The bounds are put in a box that is then moved by the object's matrix, so it turns with the
    // object instead of growing to fit the world's axes.
    nOBB box = nOBB::FromMinMax(bounds);
    box.Transform(object.GetMatrix());
    renderer.DrawOBB(box);
}

void DrawVolume(nRenderer& renderer, nTrigger& trigger)
{
    const nVector centre = trigger.GetMatrix().GetTranslation();
    renderer.DrawOBB(nOBB(&centre, &trigger.GetScale(), &trigger.GetOrientationMatrix()),
                     trigger.isActive() ? &nColor::Green : &nColor::Red);
}

const nGeometry* GetLightFigure(const nScene::DebugFigures& figures, nLight::Type type)
{
    switch (type) {
    case nLight::Type::Point: return figures.point_light.get();
    case nLight::Type::Parallel: return figures.parallel_light.get();
    case nLight::Type::Spot: return figures.spot_light.get();
    // Other light types have no figure; `DBG_DrawFigure` takes the null and draws nothing.
    default: return nullptr;
    }
}

/// The serials of the items that some object has as a bone: one pass, where asking `IsBoneHint` of each item would
/// make a scene's drawing quadratic.
std::unordered_set<std::uint32_t> CollectBoneSerials(ntEntryRange<nMObject> objects)
{
    std::unordered_set<std::uint32_t> serials;
    for (const nMObject* object : objects) {
        const nHierarchy& bones = object->GetBones();
        for (unsigned i = 0; i < bones.GetCount(); ++i)
            if (const nMItem* bone = nScene::LocateManagedItem(bones.GetItem(i)))
                serials.insert(bone->GetSerial());
    }
    return serials;
}

/// A bone that hangs below another item is drawn as a bone, or not at all; anything else gets a cross.
void DrawMarker(nRenderer& renderer, nMItem& item, unsigned flags, bool is_bone, float visualisation_scale)
{
    nItem& base = *item.GetBaseItem();
    if (!base.GetLink() || !is_bone)
        renderer.DrawCross(base.GetMatrix().GetTranslation(), cross_size * visualisation_scale, &cross_color);
    else if (flags & SceneDebugFlagBones)
        DrawBone(renderer, base.GetLink()->GetMatrix().GetTranslation(), base.GetMatrix());

    // Independent of the marker above: an object that serves as a bone gets its bounds even while
    // bones are not drawn.
    if (item.GetType() == nMItem::ItemTypeObject && (flags & SceneDebugFlagBounds))
        DrawBounds(renderer, base);
}

} // namespace

void Cartouche(nRenderer& renderer, const nCamera* camera, const nVector& position, float width, float height,
               const nColor* color)
{
    constexpr int cap_segments = 16;
    constexpr float depth = 1;

    const nColor fill = color ? *color : nColor::White;
    const auto draw = [&](nVector2 a, nVector2 b, nVector2 c) {
        // The corners lie at one fixed depth before the camera. As the material neither tests nor
        // writes depth, geometry closer than that does not hide the bar.
        const auto place = [&](nVector2 point) { return camera->ScreenToWorld(point.x, point.y, depth); };
        const nVector corners[] = {place(a), place(b), place(c)};
        const nColor colors[] = {fill, fill, fill};
        renderer.Triangle3D(corners, colors, nullptr, nullptr, nMaterial::NoZWrite | nMaterial::NoZTest);
    };

    // Text hangs below its position, so most of the bar does too.
    const nVector2 centre(position.x, position.y + 0.3f * height);
    // Each cap is half an ellipse as high as the bar. With a height of 0.03, the bar reaches from
    // 0.006 above the position to 0.024 below it, and a cap sticks out by 0.0075.
    const nVector2 cap_radius(0.25f * height, 0.5f * height);

    // One half of the shape, then the same turned by half a circle.
    for (const float side : {1.0f, -1.0f}) {
        const nVector2 hub = centre + nVector2(side * width / 2, 0);
        // Walks the cap from one end of its straight edge to the other. On the right, step 0 is
        // the top, step 8 the outermost point and step 16 the bottom; on the left, `side` negates
        // both offsets, so step 0 is the bottom.
        const auto rim = [&](int step) {
            const float angle = nMath::pi * static_cast<float>(step) / cap_segments;
            return hub + nVector2(std::sin(angle) * cap_radius.x, -std::cos(angle) * cap_radius.y) * side;
        };
        // Half of the rectangle between the caps, cut along its diagonal. The pass for the other
        // side supplies the other half.
        draw(rim(0) - nVector2(side * width, 0), rim(0), rim(cap_segments));
        for (int step = 0; step < cap_segments; ++step)
            draw(hub, rim(step), rim(step + 1));
    }
}

void nScene::DBG_Scene(nRenderer& renderer, nGroup* group, unsigned flags)
{
    // With no group each item counts as selected, so the last loop then labels all active items
    // but the current camera.
    const auto is_selected = [&](const nMItem* item) { return !group || group->IsMember(item); };
    const auto draw_figure = [&](nItem& item, const nGeometry* figure, bool highlighted) {
        DBG_DrawFigure(renderer, figure, item.GetMatrix(), highlighted ? highlight_color : figure_color);
    };
    const std::unordered_set<std::uint32_t> bones = CollectBoneSerials(GetObjects());
    const auto mark = [&](nMItem& item) {
        DrawMarker(renderer, item, flags, bones.contains(item.GetSerial()), visualisation_scale);
    };

    for (nMLight* light : GetLights()) {
        mark(*light);
        draw_figure(*light, GetLightFigure(debug_figures, light->type), group && is_selected(light));
    }
    for (nMObject* object : GetObjects())
        mark(*object);
    for (nMCamera* camera : GetCameras()) {
        // The camera that is looked through is left out, since its marker and figure would sit
        // right at the eye.
        if (camera == renderer.view_item)
            continue;
        mark(*camera);
        draw_figure(*camera, debug_figures.camera.get(), is_selected(camera));
    }
    for (nTrigger* trigger : GetTriggers()) {
        DrawVolume(renderer, *trigger);
        draw_figure(*trigger, debug_figures.trigger.get(), is_selected(trigger));
    }

    for (nMItem* item : active_items)
        if (item->GetBaseItem() != GetCurrentCamera() && is_selected(item))
            DBG_ItemId(renderer, item);
}

void nScene::DBG_Item(nRenderer& renderer, nMItem* item, unsigned flags)
{
    // `IsBoneHint` searches the bones of the scene's objects, so an item without a link, which
    // gets a cross in any case, is spared the search.
    if (item)
        DrawMarker(renderer, *item, flags, item->GetBaseItem()->GetLink() && IsBoneHint(item), visualisation_scale);
}

void nScene::DBG_ItemId(nRenderer& renderer, nMItem* item)
{
    nVector at;
    // `at` is usable only if `WorldToScreen` succeeds; otherwise the item goes without a label.
    if (!item || !current_camera ||
        !current_camera->WorldToScreen(item->GetBaseItem()->GetMatrix().GetTranslation(), at))
        return;
    at.y += label_drop;

    nString label = label_prefixes[item->GetType()];
    label += item->name.View();
    const float width = label_width_per_font_unit * profiler_font.ComputeLineWidth(label.c_str());
    // The bar comes before the text so that it lies behind it. Both take `at.x` as their middle.
    Cartouche(renderer, current_camera, at, width, label_height, &label_background);
    renderer.Write(profiler_font, label.c_str(), at.x, at.y, label_text_size, true, nRenderer::WriterAlignMiddle,
                   nullptr);
}

void nScene::DBG_DrawFigure(nRenderer& renderer, const nGeometry* figure, const nMatrix4& matrix, const nColor& color)
{
    if (!figure || !figure->HasMesh())
        return;

    const nMatrix4 placement = matrix * nMatrix4::ScaleMatrix(nVector(1, 1, 1) * visualisation_scale);
    // Each polygon becomes a closed outline: with four corners, the last line runs from corner 3
    // to corner (3 + 1) % 4 = 0. An edge that two polygons share is drawn twice.
    for (const nPolygon& polygon : figure->polygons)
        for (unsigned i = 0; i < polygon.binding_count; ++i)
            renderer.Line3D(figure->GetCorner(polygon, i) * placement,
                            figure->GetCorner(polygon, (i + 1) % polygon.binding_count) * placement, &color);
}
