#pragma once

#include "foundation/core/linked_list.h"
#include "foundation/core/weak_ref.h"
#include "foundation/math/box.h"

#include <cstdint>
#include <memory>
#include <optional>

class GColItem;
class GColShape;
class nGeometry;
class nGeometryBIH;
class nMaterial;

/// Where a ray meets a shape, in world space.
struct GColTraceResult {
    static constexpr float no_hit = -1;

    nVector normal; ///< Zero when the ray starts inside a cuboid.
    nVector point;
    GColShape* shape = nullptr;
    nMaterial* material = nullptr; ///< Only meshes have one.
    float distance = no_hit;       ///< From the ray's start, whatever the length of its direction.
};

/// A sphere, a cuboid or a polygon mesh, placed in the frame of a collision item. Made by `GColItem::AddShape`.
class GColShape : public nLinkedListEntry, public nWeakTarget {
public:
    /// A pair of shapes is tested in this order.
    enum class Type : std::int32_t { None, Mesh, Sphere, Cuboid };

    static constexpr float default_mass = 1;

    explicit GColShape(GColItem& item) : owner(&item) {}
    GColShape(const GColShape&) = delete;
    GColShape& operator=(const GColShape&) = delete;

    /// Makes this a mesh shape on `source`, whose ray tree is built if need be. `rotation` holds Euler angles. Without
    /// a geometry the type becomes `None` and the result is false.
    bool AsMesh(nGeometry* source, const nVector* local_position = nullptr, const nVector* rotation = nullptr);
    /// Null when there is no geometry, when it has been freed, or when its tree could not be built.
    nGeometryBIH* GetMeshTree() const;

    float GetRadius() const { return dimensions.x; }
    /// The cuboid as it collides, the item's scale included, at `world_matrix` or `previous_world_matrix`.
    nOBB GetCuboid(const nMatrix4& pose) const;

    /// Finds the first point on the endless ray; what lies behind `start` is never hit. `flags` holds
    /// `GCollide::TraceFlag`s. The item's scale does not apply.
    bool Raytrace(const nVector& start, const nVector& direction, GColTraceResult& result, std::uint32_t flags);

    /// Reads a <GColShape>; false for any other tag. The shape is inactive unless the tag says otherwise.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    GColItem* const owner;
    Type type = Type::None;
    /// An inactive shape stays where it is and collides with nothing, but is still boxed, traced and drawn.
    bool active = true;

    nVector position;            ///< In the item's frame, and scaled with it.
    nMatrix3 orientation;        ///< In the item's frame.
    nVector dimensions{1, 1, 1}; ///< A cuboid's full edge lengths; x is a sphere's radius.

    float mass = default_mass;
    float static_friction = 0.75f;
    float dynamic_friction = 0.5f;
    float restitution = 0.1f;

    // Kept up to date by the item. The matrices hold no scale.
    nMinMax world_box; ///< Round the shape at both its previous and its current pose.
    nMatrix4 world_matrix;
    nMatrix4 inverse_world_matrix;
    nMatrix4 previous_world_matrix;

private:
    friend class GColItem;

    struct PosedBox {
        nMatrix4 pose;
        nMinMax box;
    };

    void SetGeometry(nGeometry* source);
    void LoadMesh(const char* name);
    void UpdateWorldBox();
    nMinMax ComputeBox(const nMatrix4& pose);

    ntWeakRef<nGeometry> geometry;
    /// Boxing a mesh visits every vertex, and one move's current pose is the next one's previous.
    std::optional<PosedBox> last_mesh_box;
};
