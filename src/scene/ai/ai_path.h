#pragma once

#include "foundation/math/vector.h"
#include "scene/motion/motion.h"

struct nAIPathNode {
    float time = 0; ///< In the path's motion.
    nVector position;
};

/// A route for scripts to follow: a motion, and the polyline through the knots of its position channels.
class nAIPath : public nLinkedListEntry, public nWeakTarget {
public:
    /// Rebuilds the nodes from the motion; false, leaving none, unless it has all three position channels.
    bool BuildPath();
    /// Adds a node for each knot of `channels[axis]` whose time has none yet.
    void AppendChannel(unsigned axis, std::span<const nChannel* const, 3> channels);
    /// In time order, at most one for each time.
    std::span<const nAIPathNode> GetNodes() const { return nodes; }

    /// The point of the polyline nearest to `point`, and its time; the earliest of equally near ones.
    /// With fewer than two nodes it fails, leaves `closest` alone and gives the time -1.
    bool GetClosestPoint(nVector point, nVector& closest, float* time = nullptr) const;

    nMotion motion{"Unnamed"}; ///< Its name is the path's.

private:
    std::vector<nAIPathNode> nodes;
};

template <>
struct ScriptHandle<nAIPath> : HandleKind<SqSafePtrType::Path> {
};
