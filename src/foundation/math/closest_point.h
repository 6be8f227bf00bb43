#pragma once

#include "foundation/math/vector.h"

namespace nTools {

/// Where the segment comes closest to `p`, from 0 at `a` to 1 at `b`; 0 when it has no length. `closest` receives that
/// point.
float SegmentClosestPoint(const nVector& a, const nVector& b, const nVector& p, nVector* closest = nullptr);

/// Where the lines a0 + s (a1 - a0) and b0 + t (b1 - b0) come closest: out[0] = s and out[1] = t, neither clamped.
/// False for parallel lines, with `out` untouched.
bool LineClosestPointToLine(const nVector& a0, const nVector& a1, const nVector& b0, const nVector& b1, float out[2]);

} // namespace nTools
