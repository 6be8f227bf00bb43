#include "foundation/math/bih.h"

#include "foundation/system/benchmark.h"
#include "foundation/system/log.h"

#include <array>
#include <limits>
#include <utility>

namespace {

constexpr unsigned max_depth = 64;

/// Added round the bounds and to each clip, so that rounding does not lose an item that lies flat against one.
constexpr float margin = 1e-4f;
constexpr nVector border(margin, margin, margin);

/// How far a distance along a ray can be out, as a part of the coordinates that it was computed from.
constexpr float relative_error = 4 * std::numeric_limits<float>::epsilon();

constexpr unsigned left = 0, right = 1;

/// An item during the build. It carries its box along, so that every pass reads memory in order.
struct Entry {
    float min[3];
    float max[3];
    unsigned item;
};

/// Ties go to the later axis.
unsigned LongestAxis(const nMinMax& box)
{
    const nVector size = box.GetSize();
    if (size.x > size.y && size.x > size.z)
        return nMath::AxisX;
    return size.y > size.z ? nMath::AxisY : nMath::AxisZ;
}

/// Moves the entries whose centre lies beyond `middle` to the back, and returns the number of the others.
size_t Partition(std::span<Entry> entries, unsigned axis, float middle)
{
    size_t next = 0;
    for (size_t end = entries.size(); next < end;) {
        Entry& entry = entries[next];
        // The exchange with the front only sets the order within a leaf, which decides between equally near hits.
        if (entry.max[axis] - middle > middle - entry.min[axis]) {
            std::swap(entry, entries[--end]);
        } else {
            std::swap(entry, entries[0]);
            ++next;
        }
    }
    return next;
}

/// A side without entries keeps a clip that no query gets past.
float LeftClip(std::span<const Entry> entries, unsigned axis)
{
    float clip = std::numeric_limits<float>::lowest();
    for (const Entry& entry : entries)
        if (entry.max[axis] > clip)
            clip = entry.max[axis] + margin;
    return clip;
}

float RightClip(std::span<const Entry> entries, unsigned axis)
{
    float clip = std::numeric_limits<float>::max();
    for (const Entry& entry : entries)
        if (entry.min[axis] < clip)
            clip = entry.min[axis] - margin;
    return clip;
}

/// What a ray must add to `margin`, which is lost in the rounding of large coordinates. Nothing in a scene of a hundred
/// units or so.
nVector ExtraMargin(const nMinMax& bounds, const nVector& origin)
{
    const nVector reach = nVector::Max(bounds.min.Abs(), bounds.max.Abs()) + origin.Abs();
    return nVector::Max({}, reach * relative_error - border);
}

/// A node with the stretch of the ray that lies in it.
struct Visit {
    const nBIHNode* node;
    float t_near;
    float t_far;
};

/// Takes a ray down the tree, near child first, and keeps the far children for later.
class RayWalk {
public:
    /// The clips are taken to lie `slack` further out than they do.
    RayWalk(const nBIHNode* root, const nVector& from, const nVector& along, const nVector& slack) : nodes(root)
    {
        for (unsigned axis = 0; axis < 3; ++axis) {
            origin[left][axis] = from[axis] - slack[axis];
            origin[right][axis] = from[axis] + slack[axis];
            direction[axis] = along[axis];
            inverse[axis] = 1 / along[axis];
        }
    }

    void Postpone(const Visit& visit) { postponed[count++] = visit; }
    bool IsDone() const { return count == 0; }
    Visit Resume() { return postponed[--count]; }

    /// Moves `visit` on to its first leaf; false when the ray runs out in a gap instead.
    bool Descend(Visit& visit, unsigned& steps)
    {
        while (!visit.node->IsLeaf()) {
            ++steps;
            if (!(direction[visit.node->kind] == 0 ? StepAlongSplit(visit) : StepAcrossSplit(visit)))
                return false;
        }
        return true;
    }

private:
    bool StepAlongSplit(Visit& visit)
    {
        const nBIHNode& node = *visit.node;
        const bool in_left = origin[left][node.kind] < node.clip[left];
        const bool in_right = origin[right][node.kind] > node.clip[right];
        if (in_left && in_right)
            Postpone({nodes + node.first + right, visit.t_near, visit.t_far});
        visit.node = nodes + node.first + (in_left ? left : right);
        return in_left || in_right;
    }

    bool StepAcrossSplit(Visit& visit)
    {
        const nBIHNode& node = *visit.node;
        const unsigned axis = node.kind;
        const unsigned near_side = direction[axis] > 0 ? left : right, far_side = near_side ^ 1;
        const float t_leave = (node.clip[near_side] - origin[near_side][axis]) * inverse[axis];
        const float t_enter = (node.clip[far_side] - origin[far_side][axis]) * inverse[axis];

        const Visit far_visit{nodes + node.first + far_side, std::max(t_enter, visit.t_near), visit.t_far};
        const bool in_far = t_enter < visit.t_far;
        if (t_leave > visit.t_near) {
            if (in_far)
                Postpone(far_visit);
            visit = {nodes + node.first + near_side, visit.t_near, std::min(t_leave, visit.t_far)};
            return true;
        }
        visit = far_visit;
        return in_far;
    }

    const nBIHNode* nodes;
    float origin[2][3]; ///< As compared with the left and with the right clips.
    float direction[3];
    float inverse[3];
    unsigned count = 0;
    std::array<Visit, max_depth + 1> postponed; ///< At most one for each level.
};

} // namespace

class nBIH::Builder {
public:
    Builder(nBIH& hierarchy, std::span<const nMinMax> boxes) : tree(hierarchy)
    {
        nMinMax all = boxes.front();
        entries.reserve(boxes.size());
        for (const nMinMax& box : boxes) {
            all.Grow(box);
            const auto item = static_cast<unsigned>(entries.size());
            entries.push_back({{box.min.x, box.min.y, box.min.z}, {box.max.x, box.max.y, box.max.z}, item});
        }
        tree.bounds = {all.min - border, all.max + border};
    }

    void Run()
    {
        tree.items.reserve(entries.size());
        tree.nodes.resize(1);
        Split(0, tree.bounds, entries, 0);
        tree.nodes.shrink_to_fit();
    }

private:
    /// The children's intervals are the two halves of `interval`, wherever the items lie in it.
    void Split(uint32_t index, const nMinMax& interval, std::span<Entry> group, unsigned level)
    {
        if (group.size() <= tree.leaf_size || level == max_depth) {
            MakeLeaf(tree.nodes[index], group, level);
            return;
        }

        const unsigned axis = LongestAxis(interval);
        const float middle = interval.GetCentre()[axis];
        const size_t left_count = DoNodeSplit(tree.nodes[index], group, axis, middle);
        const uint32_t children = tree.nodes[index].first = tree.GetNodeCount();
        tree.nodes.resize(children + 2);

        nMinMax lower = interval, upper = interval;
        lower.max[axis] = upper.min[axis] = middle;
        Split(children + left, lower, group.first(left_count), level + 1);
        Split(children + right, upper, group.subspan(left_count), level + 1);
    }

    /// Returns how many of the group go to the left child.
    static size_t DoNodeSplit(nBIHNode& node, std::span<Entry> group, unsigned axis, float middle)
    {
        const size_t left_count = Partition(group, axis, middle);
        node.kind = axis;
        node.clip[left] = LeftClip(group.first(left_count), axis);
        node.clip[right] = RightClip(group.subspan(left_count), axis);
        return left_count;
    }

    void MakeLeaf(nBIHNode& node, std::span<const Entry> group, unsigned level)
    {
        node.first = static_cast<uint32_t>(tree.items.size());
        node.count = static_cast<uint32_t>(group.size());
        for (const Entry& entry : group)
            tree.items.push_back(entry.item);
        tree.depth = std::max(tree.depth, level);
    }

    nBIH& tree;
    std::vector<Entry> entries;
};

bool nBIH::Build(std::span<const nMinMax> boxes)
{
    LOG_INFO << "Building bounding interval hierarchy BIH...";
    nBenchmark stopwatch(true);

    // Not the override: a subclass has its own data ready by now.
    nBIH::Free();
    if (boxes.empty())
        return false;
    Builder(*this, boxes).Run();

    stopwatch.Stop();
    LOG_INFO << "Done in " << stopwatch.GetRawMs() << "ms. " << GetNodeCount() << " nodes, " << GetLeafCount()
             << " leaves, depth = " << depth << ".";
    return true;
}

void nBIH::Free()
{
    nodes = std::vector<nBIHNode>();
    items = std::vector<unsigned>();
    depth = 0;
}

void nBIH::Raytrace(nBIHTrace& trace, const nVector& origin, const nVector& direction, float max_distance)
{
    trace = {.closest = trace.closest, .origin = origin, .direction = direction};

    const nVector slack = ExtraMargin(bounds, origin);
    const nMinMax reach{bounds.min - slack, bounds.max + slack};
    Visit visit{nodes.data(), 0, 0};
    if (nodes.empty() || !reach.IntersectRay(origin, direction, visit.t_near, visit.t_far))
        return;
    if (max_distance > 0) {
        if (visit.t_near >= max_distance)
            return;
        visit.t_far = std::min(visit.t_far, max_distance);
    }

    RayWalk walk(nodes.data(), origin, direction, slack);
    for (walk.Postpone(visit); !walk.IsDone() && (trace.closest || !trace.hit);) {
        visit = walk.Resume();
        if (trace.hit && visit.t_near >= trace.best)
            continue;
        if (walk.Descend(visit, trace.steps))
            TraceLeaf(*visit.node, visit.t_near, visit.t_far, trace);
    }
}

unsigned nBIH::Intersect(const nMinMax& box, std::span<unsigned> out) const
{
    return !nodes.empty() && bounds.Overlaps(box) ? IntersectNode(nodes.front(), box, out) : 0;
}

unsigned nBIH::IntersectNode(const nBIHNode& node, const nMinMax& box, std::span<unsigned> out) const
{
    if (node.IsLeaf()) {
        if (node.count > out.size())
            return 0;
        std::copy_n(GetItems(node).begin(), node.count, out.begin());
        return node.count;
    }

    unsigned found = 0;
    if (box.max[node.kind] > node.clip[right])
        found += IntersectNode(nodes[node.first + right], box, out);
    if (box.min[node.kind] < node.clip[left])
        found += IntersectNode(nodes[node.first + left], box, out.subspan(found));
    return found;
}
