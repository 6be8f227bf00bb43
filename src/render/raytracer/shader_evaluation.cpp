/*
 * Computes the value of a shader block graph for one ray hit. `EvaluateShaderBlock` recurses to
 * the blocks without inputs, which `EvaluateSource` reads from the hit, the material or the block
 * itself, and `EvaluateOperator` combines the values on the way back. Nothing is cached, so a
 * block with several parents is evaluated once for each, and a cycle would never end. A block type
 * without a case leaves its result as it was passed in.
 */
#include "render/raytracer/raytracer.h"

#include "engine/engine.h"
#include "render/shader_map/shader_blocks.h"

namespace {

using BlockType = nShaderBlock::BlockType;
using Parameter = nMaterialParamShaderBlock::Parameter;
using Values = std::array<nShaderBlockValue, nShaderBlock::max_input_count>;

void ReadParameter(const nMaterial& material, Parameter parameter, nShaderBlockValue& result)
{
    // Read at evaluation time, so a graph follows later changes to the material. A number that is
    // no parameter leaves the result untouched.
    switch (parameter) {
    case Parameter::Diffuse: return result.Set(material.diffuse.AsVector());
    case Parameter::Specular: return result.Set(material.specular.AsVector());
    case Parameter::SelfIllumination: return result.Set(material.self_illumination.AsVector());
    case Parameter::Ambient: return result.Set(material.ambient.AsVector());
    case Parameter::Glossiness: return result.Set(material.glossiness);
    case Parameter::Opacity: return result.Set(material.opacity);
    }
}

/// A block without inputs.
void EvaluateSource(const nRayTrace& hit, const nMaterial& material, const nShaderBlock& block,
                    nShaderBlockValue& result)
{
    switch (block.GetType()) {
    case BlockType::GeometryNormal: return result.Set(hit.InterpolateNormal());
    case BlockType::GeometryUV:
        // A mesh without this UV set leaves the result untouched.
        if (const auto uv = hit.InterpolateUV(static_cast<const nGeometryUVShaderBlock&>(block).uv_set))
            result.Set(nVector(uv->x, uv->y, 0, 0));
        return;
    case BlockType::GeometryRGB: {
        const nColor color = hit.InterpolateColor();
        // The vertex alpha is dropped here; just the three colour components are passed on.
        return result.Set(nVector(color.r, color.g, color.b));
    }
    // This sets a texture and not a vector. `Sampler2D` picks it up from its first input.
    case BlockType::Texture: return result.Set(static_cast<const nTextureShaderBlock&>(block).texture.Get());
    case BlockType::Constant: return result.Set(static_cast<const nConstantShaderBlock&>(block).value);
    case BlockType::Color: return result.Set(static_cast<const nColorShaderBlock&>(block).color.AsVector());
    case BlockType::MaterialParameter:
        return ReadParameter(material, static_cast<const nMaterialParamShaderBlock&>(block).parameter, result);
    case BlockType::Clock: return result.Set(nEngine::GetClockf());
    default: return;
    }
}

nVector SampleRepeating(const nTexture* texture, const nVector& uv)
{
    // Black is the answer when there is no texture. Wrapping applies to both axes, so 1.25 reads
    // the same place as 0.25.
    nColor texel = nColor::Black;
    if (texture)
        texture->LowLevelSample(WrapCoordinate(uv.x), WrapCoordinate(uv.y), texel);
    return texel.AsVector();
}

nVector Clamp(const nVector& value, const nVector& low, const nVector& high)
{
    // Each component has its own bounds, w included: (2, -1, 0.5, 1) between all zeros and all
    // ones gives (1, 0, 0.5, 1).
    const auto clamp = [&](unsigned i) { return nMath::Clamp(value[i], low[i], high[i]); };
    return {clamp(0), clamp(1), clamp(2), clamp(3)};
}

nVector Swizzle(const nSwizzleShaderBlock& block, const nVector& input)
{
    nVector result;
    for (unsigned i = 0; i < block.selectors.size(); ++i)
        if (block.selectors[i] != nSwizzleShaderBlock::None)
            result[i] = input[block.selectors[i] - nSwizzleShaderBlock::X];
    return result;
}

nVector Build(const nBuildShaderBlock& block, const Values& inputs)
{
    nVector result;
    // Output i reads from input i and not from a common one. Selectors {X, Y, Z, One} with the
    // same block as the first three inputs give its x, y and z, followed by 1.
    for (unsigned i = 0; i < block.selectors.size(); ++i) {
        const nBuildShaderBlock::Selector selector = block.selectors[i];
        // The selectors below X are constants and need no input.
        if (selector >= nBuildShaderBlock::X)
            result[i] = inputs[i].vector[selector - nBuildShaderBlock::X];
        else
            result[i] = selector == nBuildShaderBlock::One ? 1 : 0;
    }
    return result;
}

/// Arithmetic is that of `nVector`, so it makes w = 1.
void EvaluateOperator(const nShaderBlock& block, const Values& inputs, nShaderBlockValue& result)
{
    // `inputs` has its full size whatever the block uses, so binding all three is valid even for a
    // block with one input.
    const nVector& a = inputs[0].vector;
    const nVector& b = inputs[1].vector;
    const nVector& c = inputs[2].vector;
    switch (block.GetType()) {
    case BlockType::Sampler2D: return result.Set(SampleRepeating(inputs[0].texture, b));
    // The weight is the x of the third input and belongs to the first: a = 1, b = 0 and a weight
    // of 0.25 give 0.25.
    case BlockType::Mix: return result.Set(a * c.x + b * (1 - c.x));
    case BlockType::Add: return result.Set(a + b);
    case BlockType::Multiply: return result.SetProduct(inputs[0], inputs[1]);
    case BlockType::Subtract: return result.Set(a - b);
    case BlockType::Divide: return result.Set(a / b);
    case BlockType::Dot: return result.Set(a.Dot(b));
    case BlockType::Cross: return result.Set(a.Cross(b));
    case BlockType::Clamp: return result.Set(Clamp(a, b, c));
    case BlockType::Normalize: return result.Set(a.Normalize());
    case BlockType::Swizzle: return result.Set(Swizzle(static_cast<const nSwizzleShaderBlock&>(block), a));
    case BlockType::Build: return result.Set(Build(static_cast<const nBuildShaderBlock&>(block), inputs));
    case BlockType::Sinus: return result.Set(std::sin(a.x));
    case BlockType::Cosinus: return result.Set(std::cos(a.x));
    // Just x and y change range: 0.75 becomes (0.75 - 0.5) * 2 = 0.5, and z passes through. The
    // next case is the reverse, taking 0.5 back to 0.75.
    case BlockType::UnpackColorToVector: return result.Set((a - nVector(0.5f, 0.5f, 0)) * nVector(2, 2, 1));
    case BlockType::PackVectorToColor: return result.Set((a + nVector(1, 1, 0)) * nVector(0.5f, 0.5f, 1));
    default: return;
    }
}

} // namespace

void nRaytracer::EvaluateShaderBlock(const nRayTrace& hit, const nShaderBlock* block, nShaderBlockValue& result) const
{
    // An input may be empty, as when a texture stage's UV source has no block. Its value then
    // stays as constructed.
    if (!block)
        return;
    if (block->GetInputCount() == 0)
        return EvaluateSource(hit, GetMaterial(hit), *block, result);

    // Every level of the recursion has its own array on the stack. A block may have no more than
    // `max_input_count` inputs, or the loop would write past its end.
    Values inputs;
    for (unsigned i = 0; i < block->GetInputCount(); ++i)
        EvaluateShaderBlock(hit, block->GetInput(i), inputs[i]);
    EvaluateOperator(*block, inputs, result);
}
