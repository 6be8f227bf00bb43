/*
 * Composes transforms from translation, rotation and scale, takes them apart again, and inverts
 * and blends them. For a blend, `Pose` splits each matrix with `Decompose`, and the mixed parts go
 * back through `TransformationMatrix`. `nMatrix4WithInverse` reruns `FastInverse` after each
 * change made here.
 */
#include "foundation/math/matrix4.h"

#include "foundation/math/quaternion.h"

namespace {

struct Pose {
    nVector translation;
    nVector scale;
    nQuaternion rotation;

    explicit Pose(const nMatrix4& transform)
    {
        nMatrix3 axes;
        transform.Decompose(&translation, &scale, &axes);
        rotation = nQuaternion::FromMatrix3(axes);
    }
};

nMatrix4 LerpElements(const nMatrix4& a, const nMatrix4& b, float t)
{
    nMatrix4 blend;
    for (size_t i = 0; i < blend.m.size(); ++i)
        blend.m[i] = nMath::Lerp(a.m[i], b.m[i], t);
    return blend;
}

} // namespace

nMatrix4 nMatrix4::TransformationMatrix(const nVector& translation, const nMatrix3& rotation, const nVector& scale,
                                        const nVector& offset)
{
    // Scaling the images of the axes makes the scale act before the rotation. With no rotation,
    // scale 2, offset 1 and translation 5 along x, a point at 1 lands on (1 + 1) * 2 + 5 = 9.
    const nMatrix3 axes(rotation.GetRow(0) * scale.x, rotation.GetRow(1) * scale.y, rotation.GetRow(2) * scale.z);
    return FromMatrix3(axes, offset * axes + translation);
}

nMatrix4 nMatrix4::TransformationMatrix(const nVector& translation, const nVector& angles, const nVector& scale,
                                        const nVector& offset)
{
    return TransformationMatrix(translation, nMatrix3::FromEuler(angles), scale, offset);
}

void nMatrix4::Decompose(nVector* translation, nVector* scale, nMatrix3* rotation) const
{
    const nVector lengths(GetRow(0).Len(), GetRow(1).Len(), GetRow(2).Len());
    if (translation)
        *translation = GetTranslation();
    if (scale)
        *scale = lengths;
    // Lengths carry no sign, so a mirroring stays in the rotation: x scaled by -2 gives scale 2
    // and axis (-1, 0, 0).
    if (rotation)
        for (unsigned i = 0; i < 3; ++i)
            rotation->SetRow(i, lengths[i] == 0 ? static_identity.GetRow(i) : GetRow(i) / lengths[i]);
}

nMatrix4 nMatrix4::FastInverse() const
{
    nMatrix3 axes;
    // Row i is a unit axis times its scale, so dividing by the squared length leaves axis / scale:
    // (2, 0, 0) becomes (0.5, 0, 0). This relies on perpendicular axes.
    for (unsigned i = 0; i < 3; ++i)
        axes.SetColumn(i, GetRow(i) * (1 / GetRow(i).Len2()));
    return FromMatrix3(axes, GetTranslation().Reverse() * axes);
}

nMatrix4 nMatrix4::AsOrthonormalBase() const
{
    nMatrix4 result = FromMatrix3(nMatrix3::FromMatrix4(*this).AsOrthonormalBase(), GetTranslation());
    // `FromMatrix3` writes 0, 0, 0, 1 as the fourth line, so the original one is put back.
    result.SetColumn(3, GetColumn(3, false), false);
    return result;
}

nMatrix4 nMatrix4::LerpAsOrthonormalBase(const nMatrix4& a, const nMatrix4& b, float t, bool element_wise)
{
    // Does not keep axis lengths: halfway through a quarter turn, unit axes shrink to about 0.71.
    if (element_wise)
        return LerpElements(a, b, t);

    const Pose from(a), to(b);
    return TransformationMatrix(nVector::Lerp(from.translation, to.translation, t),
                                nQuaternion::Slerp(t, from.rotation, to.rotation).AsMatrix3(),
                                nVector::Lerp(from.scale, to.scale, t));
}

void nMatrix4WithInverse::Set(const nMatrix4& transform)
{
    // Assigned first because the inverse is computed from the member, so `transform` may even
    // refer to `inverse`.
    matrix = transform;
    inverse = matrix.FastInverse();
}

void nMatrix4WithInverse::SetRow(unsigned i, const nVector& v, bool w1)
{
    matrix.SetRow(i, v, w1);
    inverse = matrix.FastInverse();
}
