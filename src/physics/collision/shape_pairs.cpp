#include "engine/geometry/geometry.h"
#include "engine/geometry/geometry_bih.h"
#include "physics/collision/collision_world.h"

namespace {

using Type = GColShape::Type;

/// Room for the points of one test: two boxes give at most 8, and a polygon clipped to a box is cut short at 32, with a
/// warning.
constexpr unsigned max_convex_points = 8;
constexpr unsigned max_polygon_points = 32;
/// The polygons of a mesh that one shape can be tested against; the mesh's tree drops the leaves that do not fit.
constexpr unsigned max_candidate_polygons = 1024;
/// Up to this many pairs of shapes, trying each costs less than sorting them.
constexpr std::int64_t max_tried_shape_pairs = 64;

unsigned TestConvexPair(const GColShape& a, const GColShape& b, GColCtcInfo& info)
{
    const nVector centre_a = a.world_matrix.GetTranslation();
    if (a.type == Type::Sphere && b.type == Type::Sphere)
        return GCollide::SphereSweptSphere(centre_a, a.GetRadius(), b.world_matrix.GetTranslation(), b.GetRadius(),
                                           &info);
    if (a.type == Type::Sphere && b.type == Type::Cuboid)
        return GCollide::OBBSweptSphere(b.GetCuboid(b.previous_world_matrix), b.GetCuboid(b.world_matrix),
                                        a.previous_world_matrix.GetTranslation(), centre_a, a.GetRadius(), &info);
    if (a.type == Type::Cuboid && b.type == Type::Cuboid)
        return GCollide::OBBOverlapOBB(a.GetCuboid(a.world_matrix), b.GetCuboid(b.world_matrix), &info);
    return 0;
}

/// The polygons of `mesh` whose bounds reach a box given in world space.
std::span<const unsigned> FindPolygons(const GColShape& mesh, const nMinMax& world_box, std::span<unsigned> room)
{
    nOBB turned = nOBB::FromMinMax(world_box);
    turned.Transform(mesh.inverse_world_matrix);
    const nMinMax box = turned.ComputeMinMax();

    // The tree reports whole leaves, most of whose polygons lie well apart.
    const nGeometryBIH& tree = *mesh.GetMeshTree();
    const nGeometry& geometry = *tree.GetGeometry();
    const std::span<unsigned> found = room.first(tree.Intersect(box, room));
    const auto is_apart = [&](unsigned index) {
        return !geometry.GetPolygonBounds(geometry.polygons[index]).Overlaps(box);
    };
    return {found.begin(), std::remove_if(found.begin(), found.end(), is_apart)};
}

bool CollideSphereWithMesh(GColShape& sphere, GColShape& mesh, std::span<const unsigned> polygons, GColBuffers& buffers)
{
    // The mesh's own motion is not seen: both centres are taken into its current frame.
    const nVector previous_centre = sphere.previous_world_matrix.GetTranslation() * mesh.inverse_world_matrix;
    const nVector centre = sphere.world_matrix.GetTranslation() * mesh.inverse_world_matrix;
    nGeometry& geometry = *mesh.GetMeshTree()->GetGeometry();

    GColContact contact;
    GColCtcInfo info{.contacts = {&contact, 1}};
    bool touches = false;
    for (const unsigned polygon : polygons) {
        if (!GCollide::SweptSpherePolygon(previous_centre, centre, sphere.GetRadius(), polygon, geometry, &info))
            continue;
        info.normal = mesh.world_matrix.ApplyRotation(info.normal);
        contact.point *= mesh.world_matrix;
        buffers.AppendNode(sphere, mesh, 1, info);
        touches = true;
    }
    return touches;
}

bool CollideCuboidWithMesh(GColShape& cuboid, GColShape& mesh, std::span<const unsigned> polygons, GColBuffers& buffers)
{
    const nOBB box = cuboid.GetCuboid(cuboid.world_matrix);
    const nGeometry& geometry = *mesh.GetMeshTree()->GetGeometry();

    // A polygon that just touches gives no points, and shows only by the depth it writes.
    constexpr float untouched = 1;
    std::array<GColContact, max_polygon_points> points;
    GColCtcInfo info{.depth = untouched, .contacts = points};
    for (const unsigned index : polygons)
        if (const unsigned count =
                GCollide::OBBOverlapPolygon(box, mesh.world_matrix, geometry.polygons[index], geometry, &info))
            buffers.AppendMergeNode(cuboid, mesh, count, info);
    return info.depth != untouched;
}

} // namespace

bool GCollide::PopulateItemCollision(GColItem& a, GColItem& b, GColBuffers& buffers)
{
    if (!(a.self_mask & b.mask))
        return false;

    bool touches = false;
    ShapePairSearch* search = buffers.GetShapeSearch();
    const std::int64_t pair_count = std::int64_t{a.shapes.GetCount()} * b.shapes.GetCount();
    if (search && pair_count > max_tried_shape_pairs && search->Find(a, b)) {
        for (const ShapePairSearch::Pair& pair : search->GetPairs())
            touches |= PopulateShapeCollision(*pair.a, *pair.b, buffers);
        return touches;
    }

    for (GColShape* shape_a : a.GetShapes())
        for (GColShape* shape_b : b.GetShapes())
            touches |= PopulateShapeCollision(*shape_a, *shape_b, buffers);
    return touches;
}

bool GCollide::PopulateShapeCollision(GColShape& a, GColShape& b, GColBuffers& buffers)
{
    if (!a.active || !b.active || !a.world_box.Overlaps(b.world_box))
        return false;

    GColShape& first = a.type <= b.type ? a : b;
    GColShape& second = a.type <= b.type ? b : a;
    return first.type == Type::Mesh ? PopulatePolymeshCollision(second, first, buffers)
                                    : PopulateConvexCollision(first, second, buffers);
}

bool GCollide::PopulateConvexCollision(GColShape& a, GColShape& b, GColBuffers& buffers)
{
    std::array<GColContact, max_convex_points> points;
    GColCtcInfo info{.contacts = points};
    const unsigned count = TestConvexPair(a, b, info);
    if (count > 0)
        buffers.AppendNode(a, b, count, info);
    return count > 0;
}

bool GCollide::PopulatePolymeshCollision(GColShape& convex, GColShape& mesh, GColBuffers& buffers)
{
    if (!mesh.GetMeshTree() || (convex.type != Type::Sphere && convex.type != Type::Cuboid))
        return false;

    std::array<unsigned, max_candidate_polygons> room;
    const std::span<const unsigned> polygons = FindPolygons(mesh, convex.world_box, room);
    return convex.type == Type::Sphere ? CollideSphereWithMesh(convex, mesh, polygons, buffers)
                                       : CollideCuboidWithMesh(convex, mesh, polygons, buffers);
}
