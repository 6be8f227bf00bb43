/*
 * Builds a shader map out of a material's texture stages and parameters. `AsShaderMap` fills one
 * sink after another: a channel with a usable texture becomes a sampler through
 * `TranslateTextureStage`, and one without becomes a block that reads the material's parameter.
 * Vertex colours, decals and light maps are wrapped round the diffuse block, and `ApplyReflection`
 * finally wraps a sink that is already set. The same block may serve as input to several others.
 */
#include "render/shader_map/material_translation.h"

#include "foundation/system/system.h"
#include "render/shader_map/shader_blocks.h"

namespace {

using Build = nBuildShaderBlock;
using Channel = nMaterial::Channel;
using Parameter = nMaterialParamShaderBlock::Parameter;
using Sink = nShaderMap::ShaderSinkType;
using Swizzle = nSwizzleShaderBlock;

/// Has no name, as no file gives it; a graph treats it as `UVSource::LSNormal`.
constexpr auto unset_uv_source = nMaterial::UVSource{0};

/// Null for a source that no block stands for.
nShaderBlock* TranslateUVSource(const nTextureStage& stage)
{
    if (stage.uv_source == nMaterial::UVSource::UVMap)
        return new nGeometryUVShaderBlock(stage.uv_set);
    if (stage.uv_source != nMaterial::UVSource::LSNormal && stage.uv_source != unset_uv_source)
        return nullptr;
    // The normal in view space has components from -1 to 1, and packing brings x and y to 0..1 as
    // texture coordinates: 0 becomes 0.5. `MapNormal` does the same sum for the raytracer's
    // fixed-function path.
    auto* view_normal = new nMulOperatorShaderBlock(new nNormalMatrixShaderBlock, new nGeometryNormalShaderBlock);
    return new Swizzle({Swizzle::X, Swizzle::Y}, new nPackVectorToColorShaderBlock(view_normal));
}

/// Null when the channel has no active stage with a texture.
nShaderBlock* TranslateChannel(const nMaterial& material, Channel channel)
{
    const nTextureStage* stage = material.GetChannelStage(channel, true);
    return stage ? TranslateTextureStage(material, *stage) : nullptr;
}

nShaderBlock* TranslateColor(const nMaterial& material, Channel channel, Parameter untextured)
{
    nShaderBlock* texel = TranslateChannel(material, channel);
    // The texture replaces the parameter and is not multiplied by it, just as in
    // `SampleMaterialAttribute`.
    return texel ? texel : new nMaterialParamShaderBlock(untextured);
}

nShaderBlock* TranslateNumber(const nMaterial& material, Channel channel, Swizzle::Selector component,
                              Parameter untextured)
{
    if (nShaderBlock* texel = TranslateChannel(material, channel))
        return new Swizzle({component}, texel);
    return new nMaterialParamShaderBlock(untextured);
}

/// The vertex colour either blends two textures, by its red, or tints.
nShaderBlock* ApplyVertexColor(const nMaterial& material, nShaderBlock* base)
{
    if (material.GetChannelStage(Channel::BlendRGB, true)) {
        // With no diffuse texture there is nothing to blend with. The base is returned as it is,
        // and the vertex colour does not tint it either.
        if (!material.GetChannelStage(Channel::Diffuse, true))
            return base;
        auto* red = new Swizzle({Swizzle::X}, new nGeometryVertexColorShaderBlock);
        // The red is the weight of the first operand: 1 shows the BlendRGB texture, 0 the base,
        // and 0.25 a quarter of the former.
        return new nMixOperatorShaderBlock(TranslateChannel(material, Channel::BlendRGB), base, red);
    }
    if (!(material.render_word & nMaterial::VertexColor))
        return base;
    auto* rgb = new nGeometryVertexColorShaderBlock;
    // `Build` takes output i from input i, so the same block is passed three times. The fixed 1
    // keeps the vertex alpha out of the product.
    return new nMulOperatorShaderBlock(base, new Build({Build::X, Build::Y, Build::Z, Build::One}, {rgb, rgb, rgb}));
}

nShaderBlock* TranslateDiffuse(const nMaterial& material)
{
    nShaderBlock* color = ApplyVertexColor(material, TranslateColor(material, Channel::Diffuse, Parameter::Diffuse));
    if (nShaderBlock* decal = TranslateChannel(material, Channel::Decal))
        color = new nMixOperatorShaderBlock(decal, color, new Swizzle({Swizzle::W}, decal));
    if (nShaderBlock* light = TranslateChannel(material, Channel::Light))
        color = new nMulOperatorShaderBlock(color, light);
    return color;
}

nShaderBlock* TranslateNormal(const nMaterial& material)
{
    if (nShaderBlock* mapped = TranslateChannel(material, Channel::Normal))
        return new nNormalizeOperatorShaderBlock(mapped);
    return new nGeometryNormalShaderBlock;
}

// Diffuse and Constant must be set already, as the present block becomes an operand of the new
// one. A multiplied reflection scales the diffuse colour, while an added one goes to Constant,
// which the raytracer adds without light.
void ApplyReflection(const nMaterial& material, nShaderMap& map)
{
    const nTextureStage* stage = material.GetChannelStage(Channel::Reflection, true);
    if (!stage)
        return;
    // Called just in the branches that use it, so other operators create no blocks.
    const auto texel = [&] { return TranslateTextureStage(material, *stage); };
    if (stage->op == nMaterial::Operator::Multiply)
        map.SetSink(Sink::Diffuse, new nMulOperatorShaderBlock(map.GetSink(Sink::Diffuse), texel()));
    else if (stage->op == nMaterial::Operator::Default || stage->op == nMaterial::Operator::Add)
        map.SetSink(Sink::Constant, new nAddOperatorShaderBlock(map.GetSink(Sink::Constant), texel()));
}

} // namespace

nShaderBlock* TranslateTextureStage(const nMaterial& material, const nTextureStage& stage)
{
    auto* sampler = new nSampler2dShaderBlock(new nTextureShaderBlock(stage.texture), TranslateUVSource(stage));
    sampler->wrap_u = stage.wrap_u;
    sampler->wrap_v = stage.wrap_v;
    // Colour channels use the sampler's output directly. Just normals have to be decoded from
    // colours into directions.
    if (stage.channel != Channel::Normal)
        return sampler;

    auto* normal = new nUnpackColorToVectorShaderBlock(new Swizzle({Swizzle::X, Swizzle::Y, Swizzle::Z}, sampler));
    // A tangent-space normal has to be turned by the surface's tangent frame; without the flag the
    // decoded direction is used as it is.
    if (material.render_word & nMaterial::NormalMapTangent)
        return new nMulOperatorShaderBlock(new nGeometryTangentFrameShaderBlock, normal);
    return normal;
}

std::unique_ptr<nShaderMap> AsShaderMap(const nMaterial& material)
{
    // Stays in force until the function returns, and so covers the creation of the whole graph.
    nSystemScope area(Area::Core);
    auto map = std::make_unique<nShaderMap>();
    map->SetSink(Sink::Normal, TranslateNormal(material));
    map->SetSink(Sink::Diffuse, TranslateDiffuse(material));
    map->SetSink(Sink::Specular, TranslateColor(material, Channel::Specular, Parameter::Specular));
    map->SetSink(Sink::Glossiness, TranslateNumber(material, Channel::Glossiness, Swizzle::X, Parameter::Glossiness));
    map->SetSink(Sink::Constant, TranslateColor(material, Channel::SelfIllum, Parameter::SelfIllumination));
    map->SetSink(Sink::Opacity, TranslateNumber(material, Channel::Opacity, Swizzle::W, Parameter::Opacity));
    // Has to come last: it reads the Diffuse and Constant sinks, and setting either afterwards
    // would discard the reflection.
    ApplyReflection(material, *map);
    return map;
}
