#pragma once

#include "engine/resource/texture.h"
#include "foundation/core/weak_ref.h"
#include "foundation/math/color.h"
#include "render/shader_map/shader_block.h"

/// The vertex normal, in the geometry's space.
class nGeometryNormalShaderBlock final : public nShaderBlock {
public:
    nGeometryNormalShaderBlock() : nShaderBlock(kind) {}
    nString GetId() const override { return smoothed ? "NrmSmt_" : "Nrm_"; }
    ValueType GetOutputType() const override { return Vector3; }

    bool smoothed = false; ///< Shows only in the id.

private:
    static const Description kind;
};

/// One of the geometry's sets of texture coordinates.
class nGeometryUVShaderBlock final : public nShaderBlock {
public:
    explicit nGeometryUVShaderBlock(unsigned set) : nShaderBlock(kind), uv_set(set) {}
    nString GetId() const override;
    ValueType GetOutputType() const override { return Vector2; }

    unsigned uv_set;

private:
    void WriteParameters(nMetaWriter& out) const override;

    static const Description kind;
};

/// The vertex colour's red, green and blue.
class nGeometryVertexColorShaderBlock final : public nShaderBlock {
public:
    nGeometryVertexColorShaderBlock() : nShaderBlock(kind) {}
    nString GetId() const override { return "VtxClr_"; }
    ValueType GetOutputType() const override { return Vector3; }

private:
    static const Description kind;
};

/// The matrix from tangent space into the geometry's.
class nGeometryTangentFrameShaderBlock final : public nShaderBlock {
public:
    nGeometryTangentFrameShaderBlock() : nShaderBlock(kind) {}
    nString GetId() const override { return "TngFrm_"; }
    ValueType GetOutputType() const override { return Matrix3; }

private:
    static const Description kind;
};

/// A texture for a sampler to read. The block does not keep it alive.
class nTextureShaderBlock final : public nShaderBlock {
public:
    explicit nTextureShaderBlock(nTexture* source) : nShaderBlock(kind), texture(source) {}
    nString GetId() const override { return "Tex_"; }
    ValueType GetOutputType() const override { return Texture; }

    ntWeakRef<nTexture> texture;

private:
    void WriteParameters(nMetaWriter& out) const override;

    static const Description kind;
};

/// The colour of a texture at a pair of coordinates.
class nSampler2dShaderBlock final : public nShaderBlock {
public:
    explicit nSampler2dShaderBlock(nShaderBlock* texture = nullptr, nShaderBlock* uv = nullptr)
        : nShaderBlock(kind, {texture, uv})
    {
    }
    nString GetId() const override;
    ValueType GetOutputType() const override { return GetInput(0) && GetInput(1) ? Vector4 : Undefined; }

    /// For renderers; the ray tracer always repeats.
    bool wrap_u = true;
    bool wrap_v = true;

private:
    void WriteParameters(nMetaWriter& out) const override;

    static const Description kind;
};

/// A number or a vector.
class nConstantShaderBlock final : public nShaderBlock {
public:
    nConstantShaderBlock(ValueType constant_type, const nVector& constant)
        : nShaderBlock(kind), value_type(constant_type), value(constant)
    {
    }
    nString GetId() const override { return "Cst_"; }
    ValueType GetOutputType() const override { return value_type; }

    ValueType value_type;
    nVector value;

private:
    void WriteParameters(nMetaWriter& out) const override;

    static const Description kind;
};

class nColorShaderBlock final : public nShaderBlock {
public:
    explicit nColorShaderBlock(const nColor& constant) : nShaderBlock(kind), color(constant) {}
    nString GetId() const override { return "Clr_"; }
    ValueType GetOutputType() const override { return Vector4; }

    nColor color;

private:
    void WriteParameters(nMetaWriter& out) const override;

    static const Description kind;
};

/// A value of the material that is being shaded.
class nMaterialParamShaderBlock final : public nShaderBlock {
public:
    enum class Parameter : std::uint32_t { Diffuse, Specular, SelfIllumination, Ambient, Glossiness, Opacity };

    explicit nMaterialParamShaderBlock(Parameter id) : nShaderBlock(kind), parameter(id) {}
    nString GetId() const override;
    ValueType GetOutputType() const override;

    Parameter parameter;

private:
    void WriteParameters(nMetaWriter& out) const override;

    static const Description kind;
};

/// The matrix that takes normals into view space.
class nNormalMatrixShaderBlock final : public nShaderBlock {
public:
    nNormalMatrixShaderBlock() : nShaderBlock(kind) {}
    nString GetId() const override { return "NormalMatrix_"; }
    ValueType GetOutputType() const override { return Matrix3; }

private:
    static const Description kind;
};

/// a k + b (1 - k).
class nMixOperatorShaderBlock final : public nShaderBlock {
public:
    explicit nMixOperatorShaderBlock(nShaderBlock* a = nullptr, nShaderBlock* b = nullptr, nShaderBlock* k = nullptr)
        : nShaderBlock(kind, {a, b, k})
    {
    }
    nString GetId() const override { return "Mix_"; }
    ValueType GetOutputType() const override;

private:
    static const Description kind;
};

/// a + b, of one type.
class nAddOperatorShaderBlock final : public nShaderBlock {
public:
    explicit nAddOperatorShaderBlock(nShaderBlock* a = nullptr, nShaderBlock* b = nullptr) : nShaderBlock(kind, {a, b})
    {
    }
    nString GetId() const override { return "Add_"; }
    ValueType GetOutputType() const override
    {
        return GetInputType(0) == GetInputType(1) ? GetInputType(0) : Undefined;
    }

private:
    static const Description kind;
};

/// Two values of one type, component by component; or a vector and a matrix of its size, in either order.
class nMulOperatorShaderBlock final : public nShaderBlock {
public:
    explicit nMulOperatorShaderBlock(nShaderBlock* a = nullptr, nShaderBlock* b = nullptr) : nShaderBlock(kind, {a, b})
    {
    }
    nString GetId() const override { return "Mul_"; }
    ValueType GetOutputType() const override;

private:
    static const Description kind;
};

class nNormalizeOperatorShaderBlock final : public nShaderBlock {
public:
    explicit nNormalizeOperatorShaderBlock(nShaderBlock* input = nullptr) : nShaderBlock(kind, {input}) {}
    nString GetId() const override { return "Nrmz_"; }
    ValueType GetOutputType() const override { return GetInputType(0); }

private:
    static const Description kind;
};

/// A vector of components picked from one input.
class nSwizzleShaderBlock final : public nShaderBlock {
public:
    enum Selector : std::uint32_t { None, X, Y, Z, W };
    using Selectors = std::array<Selector, 4>;

    explicit nSwizzleShaderBlock(const Selectors& picks, nShaderBlock* input = nullptr)
        : nShaderBlock(kind, {input}), selectors(picks)
    {
    }
    nString GetId() const override;
    ValueType GetOutputType() const override;

    Selectors selectors;

private:
    void WriteParameters(nMetaWriter& out) const override;

    static const Description kind;
};

/// A vector whose components are each a constant, or picked from an input of their own.
class nBuildShaderBlock final : public nShaderBlock {
public:
    enum Selector : std::uint32_t { Zero, One, X, Y, Z, W };
    using Selectors = std::array<Selector, 4>;

    explicit nBuildShaderBlock(const Selectors& picks, const Inputs& sources = {})
        : nShaderBlock(kind, sources), selectors(picks)
    {
    }
    nString GetId() const override;
    ValueType GetOutputType() const override;

    Selectors selectors;

private:
    void WriteParameters(nMetaWriter& out) const override;

    static const Description kind;
};

/// Takes x and y from 0..1 to -1..1, and leaves z alone.
class nUnpackColorToVectorShaderBlock final : public nShaderBlock {
public:
    explicit nUnpackColorToVectorShaderBlock(nShaderBlock* input = nullptr) : nShaderBlock(kind, {input}) {}
    nString GetId() const override { return "CToV_"; }
    ValueType GetOutputType() const override { return GetInputType(0); }

private:
    static const Description kind;
};

/// Takes x and y from -1..1 to 0..1, and leaves z alone.
class nPackVectorToColorShaderBlock final : public nShaderBlock {
public:
    explicit nPackVectorToColorShaderBlock(nShaderBlock* input = nullptr) : nShaderBlock(kind, {input}) {}
    nString GetId() const override { return "VToC_"; }
    ValueType GetOutputType() const override { return GetInputType(0); }

private:
    static const Description kind;
};
