#pragma once

#include "foundation/math/bih.h"

#include <cstdint>
#include <optional>
#include <vector>

class nGeometry;
struct nPolygon;

/// A ray query against one geometry. The point hit is w * corner 0 + u * corner (triangle + 1) + v * corner
/// (triangle + 2) of the polygon.
struct nGeometryBIHTrace : nBIHTrace {
    static constexpr int no_polygon = -1;

    nGeometry* geometry = nullptr;
    int polygon = no_polygon;
    unsigned triangle = 0; ///< Within the polygon's fan.
    float u = 0.0f;
    float v = 0.0f;
    float w = 0.0f;
    bool back_face = false; ///< Only double-sided polygons are hit from behind.
    unsigned tested = 0;    ///< The triangles of all the polygons that the query reached.
};

/// All that the ray test needs of one polygon, so that it never touches the mesh.
struct nGeometryBIHAccel {
    float normal[3];
    float plane; ///< The plane holds the points p with p . normal + plane = 0.
    /// Triangles are tested in two dimensions, on the axes other than the normal's largest.
    std::uint8_t axis_k;
    std::uint8_t axis_l;
    float corner_k; ///< The first corner on those axes.
    float corner_l;
    std::uint16_t material;
    std::uint16_t triangle_count;
    std::uint32_t first_triangle;
};

/// The hierarchy over a geometry's polygons, made by `nGeometry::CreateTree`. Its item numbers are polygon numbers.
/// It describes the vertices as they were when it was built.
class nGeometryBIH : public nBIH {
public:
    /// Also recomputes the geometry's polygon normals, and protects its mesh from `Cleanup`. False without a mesh.
    bool BuildFromGeometry(nGeometry* source);
    nGeometry* GetGeometry() const { return geometry; }

    /// Traces origin + t * direction in the geometry's own space; a `max_distance` above 0 limits t. The hit
    /// is the nearest unless `trace.closest` was cleared. Allocates nothing.
    void RaytraceGeometry(nGeometryBIHTrace& trace, const nVector& origin, const nVector& direction,
                          float max_distance = -1);

    void Free() override;

private:
    /// The linear map from a point's offset to the first corner, on the axes K and L, to its weights u and v.
    struct Triangle {
        float u_per_l;
        float u_per_k;
        float v_per_k;
        float v_per_l;
    };

    struct FanPoint {
        unsigned triangle;
        float u;
        float v;
        float w;
    };

    /// `trace` must be an `nGeometryBIHTrace`.
    void TraceLeaf(const nBIHNode& leaf, float t_near, float t_far, nBIHTrace& trace) override;
    /// Returns the polygon's normal.
    nVector AddPolygon(const nPolygon& polygon);
    bool IsDoubleSided(const nGeometryBIHAccel& polygon) const;
    /// The first triangle that holds the point at the offset (k, l) from the polygon's first corner.
    std::optional<FanPoint> FindInFan(const nGeometryBIHAccel& polygon, float k, float l) const;

    nGeometry* geometry = nullptr;
    std::vector<nGeometryBIHAccel> polygons; ///< In the order of the leaves.
    std::vector<Triangle> triangles;
};
