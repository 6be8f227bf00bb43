/*
 * Fills a spread with random directions, going once round the z axis for each row of tilts.
 */
#include "render/raytracer/ray_spread.h"

#include "foundation/math/matrix3.h"
#include "foundation/system/rand.h"

bool nRaySpread::Compute(unsigned columns, unsigned rows, float angle)
{
    Free();
    // Multiplied in 64 bits, as 65536 * 65536 would wrap to 0 in 32 and pass the test.
    const std::uint64_t count = std::uint64_t{columns} * rows;
    if (count > max_count)
        return false;

    directions.reserve(count);
    // With 8 rows and an angle of 90 degrees a step is 9 degrees, so the tilts lie between 9 and
    // 81: one step stays free at either end.
    const float tilt_step = angle / static_cast<float>(rows + 2);
    const float azimuth_step = 2 * nMath::pi / static_cast<float>(columns);
    for (unsigned row = 0; row < rows; ++row) {
        const float tilt = static_cast<float>(row + 1) * tilt_step + nRand::FRand(tilt_step);
        const nVector tilted(std::sin(tilt), 0, std::cos(tilt));
        for (unsigned column = 0; column < columns; ++column) {
            const float azimuth = static_cast<float>(column) * azimuth_step + nRand::FRand(azimuth_step);
            directions.push_back(tilted * nMatrix3::RotationMatrixZAxis(azimuth));
        }
    }
    return true;
}
