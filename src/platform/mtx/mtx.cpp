/*
 * Builds, inverts and transposes matrices with small vector helpers. The inverse and the view
 * matrix both rest on SetRow, which turns an axis and an origin into a row. Matrix operands are
 * read into locals before the result is written.
 */
#include "platform/mtx/mtx.h"

#include <cmath>
#include <cstring>

namespace {

void Copy(const Mtx from, Mtx to)
{
    std::memcpy(to, from, sizeof(Mtx));
}

float Dot(const Vec& a, const Vec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec Cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec Divide(const Vec& v, float divisor)
{
    return {v.x / divisor, v.y / divisor, v.z / divisor};
}

Vec Normalize(const Vec& v)
{
    return Divide(v, std::sqrt(Dot(v, v)));
}

Vec Column(const Mtx matrix, int column)
{
    return {matrix[0][column], matrix[1][column], matrix[2][column]};
}

/// The row that measures a point along `axis`, starting from `origin`.
void SetRow(float row[4], const Vec& axis, const Vec& origin)
{
    row[0] = axis.x;
    row[1] = axis.y;
    row[2] = axis.z;
    // Makes the origin measure 0: axis (0, 0, 1) and origin (0, 0, 5) give z - 5.
    row[3] = -Dot(axis, origin);
}

} // namespace

void PSMTXIdentity(Mtx result)
{
    PSMTXScale(result, 1, 1, 1);
}

void PSMTXScale(Mtx result, float x, float y, float z)
{
    const Mtx scale = {{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}};
    Copy(scale, result);
}

bool PSMTXInverse(const Mtx matrix, Mtx result)
{
    const Vec x = Column(matrix, 0);
    const Vec y = Column(matrix, 1);
    const Vec z = Column(matrix, 2);
    const Vec origin = Column(matrix, 3);
    const float determinant = Dot(x, Cross(y, z));
    if (determinant == 0)
        return false;

    // Each cross product is perpendicular to the other two columns; dividing makes it measure 1
    // along its own. With 2 on the diagonal, the first entry is 4 / 8 = 0.5.
    SetRow(result[0], Divide(Cross(y, z), determinant), origin);
    SetRow(result[1], Divide(Cross(z, x), determinant), origin);
    SetRow(result[2], Divide(Cross(x, y), determinant), origin);
    return true;
}

void PSMTXTranspose(const Mtx matrix, Mtx result)
{
    Mtx transposed = {};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            transposed[row][column] = matrix[column][row];
    Copy(transposed, result);
}

void C_MTXLookAt(Mtx result, const Vec* position, const Vec* up, const Vec* target)
{
    const Vec back = Normalize({position->x - target->x, position->y - target->y, position->z - target->z});
    // The position must differ from the target, and up must not be parallel to back, or a zero
    // length is divided by.
    const Vec right = Normalize(Cross(*up, back));
    SetRow(result[0], right, *position);
    // Needs no normalizing, as back and right are perpendicular unit vectors.
    SetRow(result[1], Cross(back, right), *position);
    SetRow(result[2], back, *position);
}

void C_MTXOrtho(Mtx44 result, float top, float bottom, float left, float right, float near, float far)
{
    const float width = right - left;
    const float height = top - bottom;
    const float depth = far - near;
    // Depth runs from -1 at near to 0 at far: with 1 and 101, z = -1 gives 0.01 - 1.01 = -1.
    const Mtx44 projection = {{2 / width, 0, 0, -(right + left) / width},
                              {0, 2 / height, 0, -(top + bottom) / height},
                              {0, 0, -1 / depth, -far / depth},
                              {0, 0, 0, 1}};
    std::memcpy(result, projection, sizeof projection);
}
