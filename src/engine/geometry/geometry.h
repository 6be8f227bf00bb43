#pragma once

#include "engine/device/renderer_data.h"
#include "foundation/core/nstring.h"
#include "foundation/core/value_list.h"
#include "foundation/core/weak_ref.h"
#include "foundation/math/box.h"
#include "foundation/math/color.h"
#include "foundation/math/vector.h"
#include "foundation/nml/meta_object.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class nEngine;
class nGeometry;
class nGeometryBIH;
class nGeometryOctree;
class nMaterial;
class nResourceSet;

/// How many UV sets a geometry can have.
constexpr unsigned nUVMapCount = 3;

struct nTangentFrame {
    nVector tangent;
    nVector binormal;
};

/// A convex polygon, drawn and traced as a fan around its first corner. It faces along (P1 - P0) x (P2 - P0).
/// Files may hold polygons of fewer than three corners, and materials that are not in the table.
struct nPolygon {
    std::uint16_t binding_count = 0;
    std::uint16_t material = 0;
    std::uint32_t first_binding = 0; ///< Where its corners start in every per-binding array.
};

/// The bones that move one vertex. The weights add up to 1, or are all 0 for a vertex that a file got wrong.
struct nSkinWeight {
    static constexpr int influence_count = 4;

    std::array<float, influence_count> weights{};
    std::array<std::uint16_t, influence_count> bones{}; ///< Indices into `bone_ids`; a file's may lie beyond it.
};

/// The data of the core message that is broadcast when a geometry has been read.
struct nGeometryMessage {
    nGeometry* geometry = nullptr;
};

/// A mesh resource: made by `New`, filled from NML or by hand, then prepared once by `Setup`.
///
/// A *binding* is one corner of one polygon. Vertex normals, vertex tangent frames, colours and UVs are stored per
/// binding, not per vertex. An optional array is either empty or complete.
///
/// A renderer may release the mesh once it has its own copy, so after `Setup` expect only the groups in `keep_mask`,
/// the skin, `bounds` and `centre`.
class nGeometry : public nMetaObject, public nWeakTarget {
public:
    /// Groups of data that `Cleanup` spares.
    enum Keep : std::uint32_t {
        KeepMaterials = 0x01, ///< With `z_far`.
        KeepMesh = 0x02,      ///< Vertices, polygons, normals, tangent frames and the ray tree.
        KeepVertexToPolygon = 0x04,
        KeepOctree = 0x08,
        KeepProxies = 0x10, ///< With `lod_distance`, `lod_null` and `shadow_null`.
        KeepRendererData = 0x20,
        KeepUVAndColors = 0x40,
    };

    /// What the materials need of the mesh.
    enum RenderWord : std::uint32_t {
        Lit = 0x01,       ///< Vertex normals.
        UseNormal = 0x08, ///< Read and written, but dropped by `Setup`.
        UseTangent = 0x10,
    };

    /// The byte order of the binary arrays in geometry files.
    static constexpr std::endian endian = std::endian::little;
    static constexpr float default_lod_distance = 100.0f;
    static constexpr float no_z_far = -1.0f;

    /// A geometry that belongs to no resource set.
    explicit nGeometry(nEngine& engine);
    ~nGeometry() override;
    nGeometry(const nGeometry&) = delete;
    nGeometry& operator=(const nGeometry&) = delete;

    /// A geometry at the tail of the engine's current resource set, which owns it. It may be deleted earlier.
    static nGeometry* New(nEngine& engine, const char* name = nullptr);

    nEngine& GetEngine() const { return engine; }
    nResourceSet* GetResourceSet() const { return resource_set; }
    /// Moves the geometry to the tail of `set`, which then owns it; with null the caller does.
    void SetResourceSet(nResourceSet* set);

    /// Replaces the contents by those of a <Geometry> tag. False when its vertices, polygons or materials are missing
    /// or damaged; what could be read stays. A damaged optional section is only dropped.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag) override;
    /// A new <Geometry> tag; null without vertices, polygons or materials.
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

    /// Computes what the materials need, sets them up, and hands the geometry (or the leaves of its octree) to the
    /// renderer. It may be repeated: a copy that the renderer already has is reused.
    void Setup();
    /// True once `Setup` has run, until `Free`.
    bool IsSetUp() const { return set_up; }
    /// True while `FromMetaTag` runs, during which a proxy may load this geometry again.
    bool IsBeingRead() const { return being_read; }
    /// Releases every group that is not in `keep_mask`. The skin is in no group and stays.
    void Cleanup();
    /// Releases everything. The names, `hidden`, `render_word` and `uv_count` keep their values.
    void Free();
    /// Called after a successful read, which has already refused all that is not valid.
    void EnforceValid() {}
    /// Derives `render_word`, `material_flags` and `soft` from the materials.
    void UpdateRenderWord();

    bool HasMesh() const { return !vertices.empty() && !polygons.empty(); }
    bool HasSkin() const { return !skin_weights.empty(); }
    /// The vertex index of each corner of one of this geometry's polygons.
    std::span<const std::uint32_t> GetBindings(const nPolygon& polygon) const
    {
        return {bindings.data() + polygon.first_binding, polygon.binding_count};
    }
    const nVector& GetCorner(const nPolygon& polygon, unsigned corner) const
    {
        return vertices[bindings[polygon.first_binding + corner]];
    }
    /// (P1 - P0) x (P2 - P0): the polygon's normal before it is normalised. Zero with fewer than three corners.
    nVector GetAreaVector(const nPolygon& polygon) const;
    nMinMax GetPolygonBounds(const nPolygon& polygon) const;

    /// Appends a polygon of at most 65,535 corners.
    void AddPolygon(std::span<const std::uint32_t> vertex_indices, std::uint16_t material = 0);
    /// Sizes `bindings` for the polygons. Only needed after filling `polygons` by hand.
    void ComputeExtras();
    /// Sets each polygon's `first_binding`. Only needed after filling `polygons` by hand.
    void BuildPolyIndex();
    /// The bounds of the vertices, transformed by `matrix` when there is one; a point at the origin without vertices.
    void ComputeMinMax(nMinMax& out, const nMatrix4* matrix = nullptr) const;
    /// Brings `bone_bounds` up to date. Once the mesh is released the boxes made by `Setup` stay as they are.
    void ComputeBoneBounds();

    /// Builds the table behind `GetVertexPolygons`, unless it exists.
    void ComputeVertexToPolygon();
    /// The polygons around a vertex in ascending order, each once for every corner it has there.
    std::span<const std::uint32_t> GetVertexPolygons(std::uint32_t vertex) const;

    /// Each of these four does nothing without a mesh, or when its array exists and `force` is not set.
    void ComputePolygonNormal();
    /// A corner averages the polygons around its vertex that lie within its material's smoothing angle.
    void ComputeVertexNormal(bool force = false);
    /// Frames follow the UV set of the material's normal map; a polygon without one gets a zero frame.
    void ComputePolygonTangent();
    void ComputeVertexTangent(bool force = false);

    /// Replaces the table by one of `count` new materials, or of null entries that the caller must fill.
    bool AllocateMaterials(unsigned count, bool create = true);
    unsigned GetMaterialCount() const { return static_cast<unsigned>(materials.size()); }
    /// Null beyond the table.
    nMaterial* GetMaterialFromIndex(unsigned index) const
    {
        return index < materials.size() ? materials[index].get() : nullptr;
    }
    /// The first material of that name; null, with a warning, when there is none.
    nMaterial* GetMaterial(const char* material_name) const;
    void SetupMaterials();

    /// Builds `ray_tree` unless it exists, and protects the mesh from `Cleanup`. On failure there is no tree.
    bool CreateTree();

    /// Cuts the mesh into leaves of up to 2 x `size` polygons (`size` counts as at least 512) and, outside the editing
    /// tools, releases it. The leaves are set up by `Setup`, or at once if the geometry already is. False without a
    /// mesh.
    bool CreateOctree(unsigned size);
    void SetupOctree();

    nString name;
    nString file_name; ///< The path it was loaded from.
    std::uint32_t keep_mask = 0;
    std::uint32_t render_word = 0;
    std::uint32_t material_flags = 0; ///< Every render-word bit that any of its materials has ever had.
    bool soft = true;                 ///< Despite its name, cleared for good by a SoftBody material.
    bool hidden = false;

    std::vector<std::shared_ptr<nMaterial>> materials; ///< Shared with the leaves of the octree.

    std::vector<nVector> vertices;
    std::vector<nPolygon> polygons;
    std::vector<std::uint32_t> bindings; ///< The vertex index of each binding, polygon after polygon.
    std::vector<nVector> polygon_normals;
    std::vector<nTangentFrame> polygon_tangents;
    std::vector<nVector> vertex_normals;               ///< Per binding.
    std::vector<nTangentFrame> vertex_tangents;        ///< Per binding.
    std::vector<nColor> colors;                        ///< Per binding.
    std::array<std::vector<nUV>, nUVMapCount> uv_sets; ///< Per binding. Any of them may be empty.
    unsigned uv_count = 0;

    std::vector<nString> bone_ids;
    std::vector<nSkinWeight> skin_weights; ///< Per vertex; empty without a skin.
    std::vector<nMinMax> bone_bounds;      ///< Per bone: the box, in the bind pose, of the vertices it moves.

    nMinMax bounds;
    nVector centre;         ///< The mean of the vertices.
    float z_far = no_z_far; ///< Negative for none.

    ntWeakRef<nGeometry> lod_proxy; ///< Drawn instead beyond `lod_distance`.
    ntWeakRef<nGeometry> shadow_proxy;
    float lod_distance = default_lod_distance;
    bool lod_null = false;    ///< Nothing is drawn beyond `lod_distance`.
    bool shadow_null = false; ///< Casts no shadow.

    std::unique_ptr<nGeometryBIH> ray_tree;
    std::unique_ptr<nGeometryOctree> octree;
    /// Made by the renderer's `SetupGeometry`, freed by its `ReleaseGeometry`.
    std::unique_ptr<nRendererData> renderer_data;

private:
    /// Computes what has to outlive the mesh.
    void Measure();

    /// Each reads one section of the file, or logs why not and leaves its arrays empty.
    void ParseMaterials(nMetaFile& file, const nMetaTag& section);
    void ParseRenderWord(nMetaFile& file, const nMetaTag& section);
    void ParseVertex(nMetaFile& file, const nMetaTag& section);
    void ParseAsciiVertex(nMetaFile& file, const nMetaTag& section);
    void ParsePolygon(nMetaFile& file, const nMetaTag& section);
    void ParseAsciiPolygon(nMetaFile& file, const nMetaTag& section);
    void ParsePolygonNormal(nMetaFile& file, const nMetaTag& section);
    void ParseVertexNormal(nMetaFile& file, const nMetaTag& section);
    void ParseSkin(nMetaFile& file, const nMetaTag& section);
    void ParseRGB(nMetaFile& file, const nMetaTag& section);
    void ParseAsciiRGB(nMetaFile& file, const nMetaTag& section);
    void ParseUV(nMetaFile& file, const nMetaTag& section);
    void ParseAsciiUV(nMetaFile& file, const nMetaTag& section);
    void ParseSections(nMetaFile& file, const nMetaTag& tag);

    nEngine& engine;
    nResourceSet* resource_set = nullptr;
    bool set_up = false;
    bool being_read = false;
    ntLinkedListItem<nGeometry*>* resource_entry = nullptr;

    /// The polygons of vertex v are those from `vertex_polygon_start[v]` up to `vertex_polygon_start[v + 1]`.
    std::vector<std::uint32_t> vertex_polygons;
    std::vector<std::uint32_t> vertex_polygon_start;
};
