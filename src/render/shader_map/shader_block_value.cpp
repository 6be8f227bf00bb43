/*
 * Multiplies two block values and lets the kinds that they hold choose the product.
 */
#include "render/shader_map/shader_block_value.h"

void nShaderBlockValue::SetProduct(const nShaderBlockValue& a, const nShaderBlockValue& b)
{
    const auto are = [&](Kind first, Kind second) { return a.kind == first && b.kind == second; };
    // Swapping puts the lower kind first, so a matrix times a vector takes the vector-first
    // branch. Two matrices of one kind keep their order.
    if (a.kind > b.kind)
        SetProduct(b, a);
    else if (are(Kind::Vector, Kind::Vector))
        Set(a.vector * b.vector);
    else if (are(Kind::Vector, Kind::Matrix3))
        Set(a.vector * b.matrix3);
    else if (are(Kind::Vector, Kind::Matrix4))
        Set(a.vector * b.matrix4);
    else if (are(Kind::Matrix3, Kind::Matrix3))
        Set(a.matrix3 * b.matrix3);
    else if (are(Kind::Matrix4, Kind::Matrix4))
        Set(a.matrix4 * b.matrix4);
}
