/*
 * Draws collision shapes for debugging. The world hands the renderer to its unfrozen items, and an
 * item draws its shapes at the world matrix they already have, so nothing here moves them. A mesh
 * without a tree and a shape of type `None` draw nothing.
 */
#include "engine/device/renderer.h"
#include "engine/geometry/geometry.h"
#include "engine/geometry/geometry_bih.h"
#include "physics/collision/collision_world.h"

namespace {

constexpr nColor plain_color{0.5f, 0.0f, 0.0f, 1.0f};
constexpr nColor highlight_color{1.0f, 0.0f, 0.75f, 1.0f};

void DrawOutlines(nRenderer& renderer, const nGeometry& geometry, const nMatrix4& pose, const nColor& color)
{
    // The modulo closes the outline: a triangle gives the edges 0-1, 1-2 and 2-0. An edge that two
    // polygons share is drawn twice.
    for (const nPolygon& polygon : geometry.polygons)
        for (unsigned corner = 0; corner < polygon.binding_count; ++corner)
            renderer.Line3D(geometry.GetCorner(polygon, corner) * pose,
                            geometry.GetCorner(polygon, (corner + 1) % polygon.binding_count) * pose, &color);
}

void DrawShape(nRenderer& renderer, const GColShape& shape, const nColor& color)
{
    const nMatrix4 pose = shape.world_matrix.AsOrthonormalBase();
    if (shape.type == GColShape::Type::Sphere) {
        renderer.DrawBall(pose, shape.GetRadius(), &color);
    } else if (shape.type == GColShape::Type::Cuboid) {
        nOBB box = shape.GetCuboid(pose);
        // The plain dimensions replace whatever size `GetCuboid` gave.
        box.size = shape.dimensions;
        renderer.DrawOBB(box, &color);
    } else if (shape.type == GColShape::Type::Mesh && shape.GetMeshTree()) {
        DrawOutlines(renderer, *shape.GetMeshTree()->GetGeometry(), pose, color);
    }
}

} // namespace

void GColItem::DBG_Shape(nRenderer& renderer, std::span<const GColShape* const> highlighted) const
{
    for (const GColShape* shape : GetShapes()) {
        // Shapes are matched by address; with the default empty span none stands out.
        const bool stands_out = std::find(highlighted.begin(), highlighted.end(), shape) != highlighted.end();
        DrawShape(renderer, *shape, stands_out ? highlight_color : plain_color);
    }
}

void GCollide::DBG_Item(nRenderer& renderer) const
{
    for (const GColItem* item : unfrozen.Each<GColItem>())
        item->DBG_Shape(renderer);
}
