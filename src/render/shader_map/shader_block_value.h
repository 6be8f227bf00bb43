#pragma once

#include "foundation/math/matrix4.h"

class nTexture;

/// What a block evaluates to. A block that reads a value of another kind than it expects finds zeros, or the identity.
struct nShaderBlockValue {
    enum class Kind : int {
        None,
        Vector, ///< A number is a vector that holds it in x.
        Matrix3,
        Matrix4,
        Texture,
    };

    void Set(const nVector& value) { Assign(Kind::Vector, vector, value); }
    /// The other components stay.
    void Set(float value) { Assign(Kind::Vector, vector.x, value); }
    void Set(const nMatrix3& value) { Assign(Kind::Matrix3, matrix3, value); }
    void Set(const nMatrix4& value) { Assign(Kind::Matrix4, matrix4, value); }
    void Set(nTexture* value) { Assign(Kind::Texture, texture, value); }

    /// Two vectors, component by component; two matrices of one size; or a vector and a matrix in either order, which
    /// transforms the vector. Any other pair changes nothing.
    void SetProduct(const nShaderBlockValue& a, const nShaderBlockValue& b);

    Kind kind = Kind::None;
    nVector vector{0, 0, 0, 0};
    nMatrix3 matrix3;
    nMatrix4 matrix4;
    nTexture* texture = nullptr;

private:
    template <typename T>
    void Assign(Kind new_kind, T& field, const T& value)
    {
        kind = new_kind;
        field = value;
    }
};
