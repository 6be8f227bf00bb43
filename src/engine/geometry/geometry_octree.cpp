/*
 * Cuts a mesh into a binary tree whose leaves are geometries of their own, and later picks out the
 * leaves in view. CreateOctree starts Split at the root, which divides the polygon list along the
 * longest axis of its box until it is short enough, the depth is used up or no position separates
 * it; CreateLeaf then copies the polygons into a new geometry. For drawing, CullNode marks the
 * nodes and PoolCullingResult walks the tree by those marks, so culling must come first.
 */
#include "engine/geometry/geometry_octree.h"

#include "engine/engine.h"
#include "engine/geometry/geometry.h"
#include "foundation/system/log.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_map>

unsigned gnleaf = 0;
unsigned gnpoly = 0;

namespace {

constexpr unsigned min_octree_size = 512;
constexpr unsigned max_octree_size = UINT_MAX / 2;
/// The bisection for a split position ends on an interval this narrow.
constexpr float split_precision = 0.001f;

/// Polygons without corners are left out; a node of nothing else keeps the bounds of a new node.
nMinMax ComputeBounds(const nGeometry& geometry, std::span<const unsigned> polygons)
{
    // Starting from the first real box keeps whatever a new nMinMax holds out of the result.
    std::optional<nMinMax> bounds;
    for (const unsigned index : polygons) {
        const nPolygon& polygon = geometry.polygons[index];
        if (polygon.binding_count == 0)
            continue;
        const nMinMax box = geometry.GetPolygonBounds(polygon);
        if (bounds)
            bounds->Grow(box);
        else
            bounds = box;
    }
    return bounds.value_or(nMinMax());
}

/// Ties go to z.
nMath::Axis LongestAxis(const nVector& size)
{
    if (size.x > size.y && size.x > size.z)
        return nMath::AxisX;
    return size.y > size.x && size.y > size.z ? nMath::AxisY : nMath::AxisZ;
}

/// A polygon without corners has none below any split, so it always goes to the high part.
std::vector<float> LowestCoordinates(const nGeometry& geometry, std::span<const unsigned> polygons, nMath::Axis axis)
{
    std::vector<float> lowest;
    lowest.reserve(polygons.size());
    for (const unsigned index : polygons) {
        const nPolygon& polygon = geometry.polygons[index];
        lowest.push_back(polygon.binding_count > 0 ? geometry.GetPolygonBounds(polygon).min[axis]
                                                   : std::numeric_limits<float>::infinity());
    }
    return lowest;
}

/// Appends a polygon's stretch of a per-binding array, if the source has that array.
template <typename T>
void CopyCorners(const nPolygon& polygon, const std::vector<T>& from, std::vector<T>& to)
{
    if (from.empty())
        return;
    const auto first = from.begin() + polygon.first_binding;
    to.insert(to.end(), first, first + polygon.binding_count);
}

/// Copies polygons with all that is attached to them but their vertices.
void CopyPolygons(const nGeometry& source, std::span<const unsigned> polygons, nGeometry& leaf)
{
    // The attached arrays are appended in the same order as the polygons, so they stay parallel to
    // them. The copied bindings still hold the source's vertex numbers until CopyVertices has run.
    for (const unsigned index : polygons) {
        const nPolygon& polygon = source.polygons[index];
        leaf.AddPolygon(source.GetBindings(polygon), polygon.material);
        if (!source.polygon_normals.empty())
            leaf.polygon_normals.push_back(source.polygon_normals[index]);
        CopyCorners(polygon, source.vertex_normals, leaf.vertex_normals);
        CopyCorners(polygon, source.vertex_tangents, leaf.vertex_tangents);
        CopyCorners(polygon, source.colors, leaf.colors);
        for (unsigned set = 0; set < nUVMapCount; ++set)
            CopyCorners(polygon, source.uv_sets[set], leaf.uv_sets[set]);
    }
    leaf.uv_count = source.uv_count;
}

/// Copies the source's vertices that the leaf's bindings name, and renumbers them in order of first use.
void CopyVertices(const nGeometry& source, nGeometry& leaf)
{
    // Bindings 7, 9, 7, 4 become 0, 1, 0, 2, and the leaf receives the source's vertices 7, 9 and
    // 4 in that order.
    std::unordered_map<std::uint32_t, std::uint32_t> numbers(leaf.bindings.size());
    for (std::uint32_t& vertex : leaf.bindings) {
        const auto [number, is_new] = numbers.try_emplace(vertex, static_cast<std::uint32_t>(leaf.vertices.size()));
        if (is_new)
            leaf.vertices.push_back(source.vertices[vertex]);
        vertex = number->second;
    }
}

} // namespace

bool nGeometry::CreateOctree(unsigned size)
{
    if (!HasMesh())
        return false;

    Measure();
    std::vector<unsigned> all(polygons.size());
    std::iota(all.begin(), all.end(), 0);
    gnleaf = gnpoly = 0;
    octree = std::make_unique<nGeometryOctree>();
    // The limit is twice the clamped size, so that halving a list just above it gives parts of
    // about the size asked for: a size of 100 is raised to 512, and a list is split from 1025
    // polygons on. The upper clamp keeps the doubling from wrapping around.
    octree->Split(*this, std::move(all), nGeometryOctree::max_depth,
                  2 * std::clamp(size, min_octree_size, max_octree_size));
    LOG_INFO << "Octree summary: " << gnleaf << " leaves referencing " << gnpoly << " polygon(s).";

    // The mask has to be complete before Cleanup, as it names what must be kept. The leaves hold
    // copies of their polygons and vertices, so they do not depend on the source's mesh
    // afterwards.
    keep_mask |= KeepMaterials | KeepOctree | KeepProxies;
    if (nEngine::tool_mode == NoTool)
        Cleanup();
    // From now on only the leaves are drawn, so a geometry that was visible would vanish without this.
    if (renderer_data)
        SetupOctree();
    return true;
}

void nGeometry::SetupOctree()
{
    if (octree)
        octree->Setup();
}

void nGeometryOctree::Split(const nGeometry& source, std::vector<unsigned> polygons, unsigned depth, unsigned max)
{
    // Must come before TakeHighPart, which takes the split axis and the range to bisect from these
    // bounds.
    bounds = ComputeBounds(source, polygons);
    const std::vector<unsigned> high =
        depth > 0 && polygons.size() > max ? TakeHighPart(source, polygons) : std::vector<unsigned>();
    if (high.empty()) {
        LOG_INFO << "Octree node depth " << max_depth - depth << ", containing " << polygons.size() << " polygon(s).";
        CreateLeaf(source, polygons);
        return;
    }

    child = std::make_unique<nGeometryOctree>(this);
    // By now `polygons` holds only the low part.
    child->Split(source, std::move(polygons), depth - 1, max);
    next = std::make_unique<nGeometryOctree>(this);
    next->Split(source, high, depth - 1, max);
}

std::vector<unsigned> nGeometryOctree::TakeHighPart(const nGeometry& source, std::vector<unsigned>& polygons) const
{
    const nMath::Axis axis = LongestAxis(bounds.GetSize());
    const std::vector<float> lowest = LowestCoordinates(source, polygons, axis);
    const float position = TestSplitAxis(lowest, bounds.min[axis], bounds.max[axis]);

    std::vector<unsigned> low;
    std::vector<unsigned> high;
    // The lowest coordinate alone decides, so a polygon that straddles the position goes whole to
    // the low part. None is cut or listed twice, but the boxes of the parts can overlap.
    for (std::size_t i = 0; i < polygons.size(); ++i)
        (lowest[i] < position ? low : high).push_back(polygons[i]);
    // The list is left untouched here, so Split can put all of it in a leaf. If all polygons are
    // low instead, `high` is empty and `polygons` is still complete, with the same outcome.
    if (low.empty())
        return {};
    polygons = std::move(low);
    return high;
}

float nGeometryOctree::TestSplitAxis(std::span<const float> lowest, float min, float max)
{
    // Nothing lies below `min`, so a search that finds no position yields an empty low part.
    float best = min;
    std::ptrdiff_t best_miss = std::ssize(lowest);
    while (best_miss > 0 && max - min > split_precision) {
        // Far from the origin neighbouring floats are further apart than the precision.
        const float position = (min + max) * 0.5f;
        if (position <= min || position >= max || std::isnan(position))
            break;

        // For the coordinates 0, 1, 2, 10 in [0, 12], position 6 has three below, one too many,
        // and becomes the best so far. Position 3 is no better; 1.5 has exactly two below and ends
        // the search.
        const std::ptrdiff_t low_count =
            std::count_if(lowest.begin(), lowest.end(), [position](float value) { return value < position; });
        const std::ptrdiff_t lacking = std::ssize(lowest) / 2 - low_count;
        if (std::abs(lacking) < best_miss) {
            best = position;
            best_miss = std::abs(lacking);
        }
        (lacking > 0 ? min : max) = position;
    }
    return best;
}

void nGeometryOctree::CreateLeaf(const nGeometry& source, std::span<const unsigned> polygons)
{
    leaf = nGeometry::New(source.GetEngine());
    leaf->SetResourceSet(source.GetResourceSet());
    leaf->materials = source.materials;
    // The order matters: CopyVertices looks up the vertices through the bindings that CopyPolygons
    // adds, and the bounds need the vertices.
    CopyPolygons(source, polygons, *leaf);
    CopyVertices(source, *leaf);
    leaf->ComputeMinMax(leaf->bounds);

    ++gnleaf;
    gnpoly += static_cast<unsigned>(polygons.size());
}

nGeometry* nGeometryOctree::GetLeaf() const
{
    return leaf;
}

void nGeometryOctree::Release()
{
    child.reset();
    next.reset();
    // The weak reference yields null if the resource set has already deleted the leaf, and
    // deleting null does nothing.
    delete leaf.Get();
}

void nGeometryOctree::Setup()
{
    if (leaf)
        leaf->Setup();
    // Split creates both parts or neither, so testing `child` covers `next` too.
    if (child) {
        child->Setup();
        next->Setup();
    }
    CallHook(SetupCallback, "Octree Leaf Setup");
}

void nGeometryOctree::CullNode(const nFrustum& frustum, const nMatrix4& matrix)
{
    // A child's polygons are a subset of its parent's, so its box lies within the parent's and
    // needs no test once the parent is wholly inside.
    const bool parent_inside = parent && parent->visibility == nFrustum::Inside;
    visibility = parent_inside ? nFrustum::Inside : frustum.ClassifyMinMax(bounds, &matrix);
    // Nodes below one out of view keep the marks of an earlier view. FindSuccessor therefore must
    // not descend there.
    if (child && IsVisible()) {
        child->CullNode(frustum, matrix);
        next->CullNode(frustum, matrix);
    }
}

nGeometry* nGeometryOctree::PoolCullingResult(nOctreeDisplayPool& pool) const
{
    for (const nGeometryOctree* node = pool.node ? pool.node->FindSuccessor() : this; node;
         node = node->FindSuccessor()) {
        // Remembering the node lets the next call resume behind it. After the last leaf the pool
        // stays on the final node, so further calls return null again.
        pool.node = node;
        if (node->IsVisible() && node->leaf)
            return node->leaf;
    }
    return nullptr;
}

const nGeometryOctree* nGeometryOctree::FindSuccessor() const
{
    if (child && IsVisible())
        return child.get();

    // Climbs out of each `next` part that is finished, up to the first ancestor that still has one
    // to visit. For a root with the parts A and B, where B has C and D, the order is root, A, B,
    // C, D, and then null.
    const nGeometryOctree* node = this;
    while (node->parent && node == node->parent->next.get())
        node = node->parent;
    return node->parent ? node->parent->next.get() : nullptr;
}
