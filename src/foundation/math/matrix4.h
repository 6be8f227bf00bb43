#pragma once

#include "foundation/math/matrix3.h"

#include <array>

/// A transform or projection; the identity by default.
///
/// `m` holds the matrix line by line and acts on column vectors, so the translation is (m[3], m[7], m[11]). As in
/// `nMatrix3`, "row i" is the image of axis i, a stored column; row 3 is the translation.
struct nMatrix4 {
    static constexpr unsigned translation_row = 3;

    std::array<float, 16> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static const nMatrix4 static_identity;
    static constexpr const nMatrix4& IdentityMatrix() { return static_identity; }

    constexpr nMatrix4() = default;
    /// From the elements in the order of `m`.
    static constexpr nMatrix4 FromStored(const std::array<float, 16>& elements)
    {
        nMatrix4 result;
        result.m = elements;
        return result;
    }

    /// Rows and columns are numbered 0 to 3. With `w1` the fourth value read or written is 1 whatever its source holds.
    constexpr nVector GetRow(unsigned i, bool w1 = true) const
    {
        return {m[i], m[i + 4], m[i + 8], w1 ? 1 : m[i + 12]};
    }
    constexpr nVector GetColumn(unsigned i, bool w1 = true) const
    {
        return {m[4 * i], m[4 * i + 1], m[4 * i + 2], w1 ? 1 : m[4 * i + 3]};
    }
    constexpr void SetRow(unsigned i, const nVector& v, bool w1)
    {
        m[i] = v.x;
        m[i + 4] = v.y;
        m[i + 8] = v.z;
        m[i + 12] = w1 ? 1 : v.w;
    }
    constexpr void SetColumn(unsigned i, const nVector& v, bool w1)
    {
        m[4 * i] = v.x;
        m[4 * i + 1] = v.y;
        m[4 * i + 2] = v.z;
        m[4 * i + 3] = w1 ? 1 : v.w;
    }
    constexpr nVector GetTranslation() const { return GetRow(translation_row); }

    /// The transform that applies `linear`, then moves by `t`.
    [[nodiscard]] static constexpr nMatrix4 FromMatrix3(const nMatrix3& linear, const nVector& t = {})
    {
        const auto& r = linear.m;
        return FromStored({r[0], r[1], r[2], t.x, r[3], r[4], r[5], t.y, r[6], r[7], r[8], t.z, 0, 0, 0, 1});
    }
    static constexpr nMatrix4 TranslationMatrix(const nVector& t) { return FromMatrix3({}, t); }
    static constexpr nMatrix4 ScaleMatrix(const nVector& s) { return FromMatrix3(nMatrix3::ScaleMatrix(s)); }

    /// Moves a point by `offset`, scales it, rotates it, and moves it by `translation`.
    static nMatrix4 TransformationMatrix(const nVector& translation, const nMatrix3& rotation, const nVector& scale,
                                         const nVector& offset = {});
    /// The same with Euler angles in the default order.
    static nMatrix4 TransformationMatrix(const nVector& translation, const nVector& angles, const nVector& scale,
                                         const nVector& offset = {});

    /// Applies `b` first, then this: a world transform is parent * local.
    constexpr nMatrix4 operator*(const nMatrix4& b) const
    {
        nMatrix4 product;
        for (unsigned line = 0; line < 16; line += 4)
            for (unsigned c = 0; c < 4; ++c)
                product.m[line + c] =
                    m[line] * b.m[c] + m[line + 1] * b.m[c + 4] + m[line + 2] * b.m[c + 8] + m[line + 3] * b.m[c + 12];
        return product;
    }
    constexpr bool operator==(const nMatrix4&) const = default;
    /// Whether every element is within a millionth of the identity's.
    bool IsNearIdentity() const
    {
        return std::equal(m.begin(), m.end(), static_identity.m.begin(),
                          [](float a, float b) { return std::abs(a - b) < nMath::epsilon; });
    }

    /// Transforms all four components of `count` vectors, with no division by w; `out` may be `in`.
    constexpr void Apply(nVector* out, const nVector* in, unsigned count = 1) const
    {
        for (unsigned i = 0; i < count; ++i) {
            const nVector v = in[i];
            const auto line = [&](unsigned k) { return GetColumn(k).Dot(v) + m[4 * k + 3] * v.w; };
            out[i] = {line(0), line(1), line(2), line(3)};
        }
    }

    /// A direction rotated and scaled, but not translated.
    constexpr nVector ApplyRotation(const nVector& v) const
    {
        return {GetColumn(0).Dot(v), GetColumn(1).Dot(v), GetColumn(2).Dot(v)};
    }
    /// The same for `count` directions; `out` may be `in`.
    constexpr void ApplyRotation(nVector* out, const nVector* in, unsigned count = 1) const
    {
        for (unsigned i = 0; i < count; ++i)
            out[i] = ApplyRotation(in[i]);
    }

    /// Each output may be null. The scale is never negative; an axis of zero length gives the rotation its unit axis.
    void Decompose(nVector* translation, nVector* scale, nMatrix3* rotation) const;

    /// The inverse of a translation, rotation and scale. Wrong for a shear, and not finite for a zero scale.
    [[nodiscard]] nMatrix4 FastInverse() const;

    /// A copy with the axes of `nMatrix3::AsOrthonormalBase`.
    [[nodiscard]] nMatrix4 AsOrthonormalBase() const;

    /// `a` at t = 0, `b` at t = 1: translation and scale blend linearly and rotation spherically, unless the matrices
    /// are to be blended element by element.
    [[nodiscard]] static nMatrix4 LerpAsOrthonormalBase(const nMatrix4& a, const nMatrix4& b, float t,
                                                        bool element_wise = false);

    /// A list named `name` ("Mtx4" for null) of the rows R0 to R3.
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file, const char* name = nullptr) const;
    /// Takes the rows by position; what a short row lacks comes from the identity. False when a row is missing, with
    /// the earlier ones already stored.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
};

inline constexpr nMatrix4 nMatrix4::static_identity{};

/// `point` transformed by `matrix`, translation included whatever its w.
constexpr nVector operator*(const nVector& point, const nMatrix4& matrix)
{
    return matrix.ApplyRotation(point) + matrix.GetTranslation();
}

constexpr nVector& operator*=(nVector& point, const nMatrix4& matrix)
{
    return point.SetXYZ(point * matrix);
}

/// A transform kept together with its `FastInverse`.
class nMatrix4WithInverse {
public:
    const nMatrix4& Get() const { return matrix; }
    const nMatrix4& GetInverse() const { return inverse; }
    void Set(const nMatrix4& transform);

    nVector GetRow(unsigned i, bool w1 = true) const { return matrix.GetRow(i, w1); }
    void SetRow(unsigned i, const nVector& v, bool w1);

    /// The tag of the matrix alone.
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file, const char* name = nullptr) const;
    /// The inverse is brought up to date only on success.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);

private:
    nMatrix4 matrix;
    nMatrix4 inverse;
};
