#pragma once

#include "foundation/math/vector.h"

#include <array>

struct nMatrix4;

/// A rotation and scale; the identity by default.
///
/// `m` holds the matrix line by line and acts on column vectors: x' = m[0] x + m[1] y + m[2] z. The interface calls the
/// image of axis i "row i", so a row is a stored column (m[i], m[i + 3], m[i + 6]) and a column is a stored line.
struct nMatrix3 {
    std::array<float, 9> m = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    static const nMatrix3 static_identity;
    static constexpr const nMatrix3& IdentityMatrix() { return static_identity; }

    constexpr nMatrix3() = default;
    /// From the rows (a, b, c), (d, e, f) and (g, h, i).
    constexpr nMatrix3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
        : m{a, d, g, b, e, h, c, f, i}
    {
    }
    /// From the images of the three axes.
    constexpr nMatrix3(const nVector& x, const nVector& y, const nVector& z)
        : nMatrix3(x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z)
    {
    }
    /// From the elements in the order of `m`.
    static constexpr nMatrix3 FromStored(const std::array<float, 9>& elements)
    {
        nMatrix3 result;
        result.m = elements;
        return result;
    }

    constexpr void Set(float a, float b, float c, float d, float e, float f, float g, float h, float i)
    {
        *this = {a, b, c, d, e, f, g, h, i};
    }
    constexpr void Set(const nVector& x, const nVector& y, const nVector& z) { *this = {x, y, z}; }

    /// Rows and columns are numbered 0 to 2.
    constexpr nVector GetRow(unsigned i) const { return {m[i], m[i + 3], m[i + 6]}; }
    constexpr nVector GetColumn(unsigned i) const { return {m[3 * i], m[3 * i + 1], m[3 * i + 2]}; }
    constexpr void SetRow(unsigned i, const nVector& v)
    {
        m[i] = v.x;
        m[i + 3] = v.y;
        m[i + 6] = v.z;
    }
    constexpr void SetColumn(unsigned i, const nVector& v)
    {
        m[3 * i] = v.x;
        m[3 * i + 1] = v.y;
        m[3 * i + 2] = v.z;
    }

    static constexpr nMatrix3 ScaleMatrix(const nVector& s) { return {s.x, 0, 0, 0, s.y, 0, 0, 0, s.z}; }
    /// The matrix that carries w to w x v (not v x w).
    static constexpr nMatrix3 CrossProductMatrix(const nVector& v)
    {
        return FromStored({0, v.z, -v.y, -v.z, 0, v.x, v.y, -v.x, 0});
    }

    /// Angles are radians; a positive one turns y toward z, z toward x and x toward y.
    static nMatrix3 RotationMatrixXAxis(float angle);
    static nMatrix3 RotationMatrixYAxis(float angle);
    static nMatrix3 RotationMatrixZAxis(float angle);

    /// An unknown order gives the identity.
    [[nodiscard]] static nMatrix3 FromEuler(float x, float y, float z, nMath::rOrder order = nMath::rOrder::Default);
    [[nodiscard]] static nMatrix3 FromEuler(const nVector& angles, nMath::rOrder order = nMath::rOrder::Default)
    {
        return FromEuler(angles.x, angles.y, angles.z, order);
    }

    /// Axes with z along `direction`; the identity when that is zero. `up` becomes the y axis without being made
    /// perpendicular; without it the x axis is horizontal.
    [[nodiscard]] static nMatrix3 FromOrthonormalBasis(const nVector& direction, const nVector* up = nullptr);

    /// The rotation and scale of a transform.
    [[nodiscard]] static nMatrix3 FromMatrix4(const nMatrix4& transform);

    /// Applies `b` first, then this.
    constexpr nMatrix3 operator*(const nMatrix3& b) const
    {
        nMatrix3 product;
        for (unsigned line = 0; line < 9; line += 3)
            for (unsigned c = 0; c < 3; ++c)
                product.m[line + c] = m[line] * b.m[c] + m[line + 1] * b.m[c + 3] + m[line + 2] * b.m[c + 6];
        return product;
    }
    constexpr bool operator==(const nMatrix3&) const = default;

    [[nodiscard]] constexpr nMatrix3 Transpose() const { return {GetColumn(0), GetColumn(1), GetColumn(2)}; }

    /// Transforms `count` vectors; `out` may be `in`.
    constexpr void Apply(nVector* out, const nVector* in, unsigned count = 1) const;

    /// False for a singular matrix, which leaves its adjugate in `out`. `out` may be this matrix.
    bool Inverse(nMatrix3& out) const;

    /// Unit axes at right angles: x keeps its direction, y its plane with x, and z follows from them.
    [[nodiscard]] nMatrix3 AsOrthonormalBase() const;

    /// The angles that `FromEuler` turns into this rotation; zeros for an unknown order. XY is taken as ZXY.
    nVector AsEuler(nMath::rOrder order = nMath::rOrder::Default) const;

    /// A list named `name` ("Mtx3" for null) of the rows R0 to R2.
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file, const char* name = nullptr) const;
    /// Takes the rows by position; what a short row lacks comes from the identity. False when a row is missing, with
    /// the earlier ones already stored.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
};

inline constexpr nMatrix3 nMatrix3::static_identity{};

/// `v` transformed by `matrix`.
constexpr nVector operator*(const nVector& v, const nMatrix3& matrix)
{
    return {matrix.GetColumn(0).Dot(v), matrix.GetColumn(1).Dot(v), matrix.GetColumn(2).Dot(v)};
}

constexpr nVector& operator*=(nVector& v, const nMatrix3& matrix)
{
    return v.SetXYZ(v * matrix);
}

constexpr void nMatrix3::Apply(nVector* out, const nVector* in, unsigned count) const
{
    for (unsigned i = 0; i < count; ++i)
        out[i] = in[i] * *this;
}
