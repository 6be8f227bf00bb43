/*
 * Turns the three position channels of a motion into a polyline of timed nodes, then finds the
 * point on it that is nearest to a given one. `BuildPath` has to run before a query, and again
 * when the motion changes.
 */
#include "scene/ai/ai_path.h"

#include "foundation/math/closest_point.h"
#include "foundation/system/log.h"

bool nAIPath::BuildPath()
{
    // Cleared first, so a missing channel leaves an empty path rather than the old one.
    nodes.clear();
    const nChannel* const channels[] = {motion.GetChannelByID(ChannelXPos), motion.GetChannelByID(ChannelYPos),
                                        motion.GetChannelByID(ChannelZPos)};
    if (!channels[0] || !channels[1] || !channels[2])
        return false;

    for (unsigned axis = 0; axis < std::size(channels); ++axis)
        AppendChannel(axis, channels);
    return true;
}

void nAIPath::AppendChannel(unsigned axis, std::span<const nChannel* const, 3> channels)
{
    for (const nCurvePoint& knot : channels[axis]->GetPoints()) {
        nAIPathNode node{knot.time, {}};
        // All three axes are evaluated at each knot's time: knots at 0 and 2 in x and at 1 in y
        // give nodes at 0, 1 and 2.
        for (unsigned i = 0; i < channels.size(); ++i)
            channels[i]->Evaluate(node.time, &node.position[i]);
        nodes.push_back(node);
    }

    // `std::unique` drops only neighbours that are equal, so the sort has to come first.
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    const auto at_same_time = [](const auto& a, const auto& b) { return a.time == b.time; };
    nodes.erase(std::unique(nodes.begin(), nodes.end(), at_same_time), nodes.end());
}

// `point` is a copy, so the caller may pass the same variable as `closest`. On failure `closest`
// is left as it was.
bool nAIPath::GetClosestPoint(nVector point, nVector& closest, float* time) const
{
    if (nodes.size() < 2) {
        LOG_ERROR << "Failed to query closest point to path.";
        if (time)
            *time = -1;
        return false;
    }

    float best_distance2 = 0;
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        const nAIPathNode& from = nodes[i];
        const nAIPathNode& to = nodes[i + 1];
        nVector candidate;
        const float u = nTools::SegmentClosestPoint(from.position, to.position, point, &candidate);
        const float distance2 = nVector::Dist2(candidate, point);
        // The first segment is taken unconditionally, as no best distance exists yet. On a tie the
        // earlier segment stays.
        if (i == 0 || distance2 < best_distance2) {
            best_distance2 = distance2;
            closest = candidate;
            if (time)
                *time = from.time + u * (to.time - from.time);
        }
    }
    return true;
}
