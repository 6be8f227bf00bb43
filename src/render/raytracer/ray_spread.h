#pragma once

#include "foundation/math/vector.h"

#include <span>
#include <vector>

/// Unit directions around +z, one drawn at random from each cell of a grid of azimuths and tilts.
class nRaySpread {
public:
    static constexpr std::size_t max_count = 1 << 16;

    /// Draws from `nRand`, once for each row and once for each direction. No direction lies on the axis or as far from
    /// it as `angle`, in radians. False, leaving the spread empty, for more than `max_count` directions.
    bool Compute(unsigned columns, unsigned rows, float angle);
    void Free() { directions = std::vector<nVector>(); }

    std::span<const nVector> GetDirections() const { return directions; }

private:
    std::vector<nVector> directions;
};
