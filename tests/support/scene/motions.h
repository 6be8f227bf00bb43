/*
 * Fills a motion's channels from braced lists, taking the entries in the order given; nothing here
 * sorts them by time.
 */
#pragma once

#include "scene/motion/motion.h"

#include <algorithm>
#include <initializer_list>

struct TestKnot {
    float time;
    float value;
};

/// Gives `motion` a channel that runs straight from knot to knot.
inline nChannel& AddLinearChannel(nMotion& motion, nChannelType id, std::initializer_list<TestKnot> knots)
{
    nChannel& channel = *motion.AddChannel(id);
    // The points must exist before the transform, which overwrites elements and adds none.
    channel.AllocatePoint(static_cast<unsigned>(knots.size()));
    std::transform(knots.begin(), knots.end(), channel.GetPoints().begin(),
                   [](const TestKnot& knot) { return nCurvePoint{.time = knot.time, .value = knot.value}; });
    return channel;
}

inline void SetOrientationKeys(nMotion& motion, std::initializer_list<nQuaternionKf> keys)
{
    motion.has_quaternion = true;
    // Sized to the list first, because the copy writes in place.
    motion.quaternion_channel.AllocateKf(static_cast<unsigned>(keys.size()));
    std::copy(keys.begin(), keys.end(), motion.quaternion_channel.GetKeys().begin());
}
