/*
 * Turns a ray hit into the values that shading needs: normal, colours, opacity and the results of
 * shader map sinks. Surfaces are read by two routes that end in the same `Surface`: one samples
 * texture channels through `SampleMaterialAttribute`, the other evaluates block graphs through
 * `SampleMaterialSink`. The hit supplies the interpolated mesh data, while the scene's current
 * camera and `frame_size` matter just for coordinates that depend on the view. Nothing here
 * changes the hit or the raytracer.
 */
#include "render/raytracer/raytracer.h"

#include "engine/resource/texture.h"
#include "scene/scene.h"

namespace {

using Channel = nMaterial::Channel;
using Sink = nShaderMap::ShaderSinkType;

// White is the neutral factor, so a Light channel that is active but has no texture leaves the
// tint as it is.
nColor GetUntexturedColor(const nMaterial& material, Channel channel)
{
    switch (channel) {
    case Channel::Diffuse: return material.diffuse;
    case Channel::Specular: return material.specular;
    case Channel::SelfIllum: return material.self_illumination;
    default: return nColor::White;
    }
}

// Single numbers sit in x, because the shading code reads just that component of Opacity and
// Glossiness.
nVector GetSinkDefault(const nMaterial& material, Sink sink)
{
    switch (sink) {
    case Sink::Normal: return {0, 0, 1};
    case Sink::Diffuse: return material.diffuse.AsVector();
    case Sink::Modulate: return {1, 1, 1};
    case Sink::Specular: return material.specular.AsVector();
    case Sink::Glossiness: return {material.glossiness, 0, 0};
    case Sink::Constant: return {0, 0, 0};
    case Sink::Opacity: return {1, 0, 0};
    }
    return {-1, -1, -1, -1}; // For a number that is no sink.
}

nVector2 MapNormal(nCamera& camera, const nVector& normal)
{
    // The world normal is turned into camera space, then x and y go from -1..1 to 0..1. A normal
    // along the camera's z axis lands in the middle, at (0.5, 0.5).
    const nVector seen = camera.GetInverseMatrix().ApplyRotation(normal);
    return {0.5f * seen.x + 0.5f, 0.5f * seen.y + 0.5f};
}

nVector2 MapFromFront(nCamera& camera, const nVector& point, const nVector2& frame_size)
{
    nVector screen;
    if (!camera.WorldToScreen(point, screen, false))
        return {};
    // Scales x about the centre by height over width and leaves y alone. In a 1920 by 1080 frame,
    // x = 1 becomes 0.5 * 0.5625 + 0.5 = 0.78125.
    return {(screen.x - 0.5f) * frame_size.y / frame_size.x + 0.5f, screen.y};
}

bool IsVideo(const nTexture& texture)
{
    return texture.stream_interface && texture.stream_interface->stream;
}

} // namespace

nVector nRaytracer::SampleGeometryAttribute(const nRayTrace& trace, GeometryAttribute attribute) const
{
    return attribute == GeometryAttribute::Normal ? SampleNormal(trace) : trace.InterpolateColor().AsVector();
}

// The result is in the object's space; `FindSurface` turns it into world space and flips it for
// back faces.
nVector nRaytracer::SampleNormal(const nRayTrace& trace) const
{
    const nMaterial& material = GetMaterial(trace);
    // With neither flag the face stays flat, and a normal texture is not even looked up.
    if (!(material.render_word & (nMaterial::Smoothing | nMaterial::NormalMapTangent)))
        return trace.GetFaceNormal();
    const nVector smooth = trace.InterpolateNormal().Normalize();
    if (!material.GetChannelStage(Channel::Normal, true))
        return smooth;

    // Texels hold 0..1 and directions need -1..1, so 0.5 becomes 0 and 1 stays 1. Without the
    // tangent flag the texel counts as a direction in object space already.
    nVector mapped = SampleMaterialAttribute(trace, Channel::Normal).AsVector() * 2 - nVector(1, 1, 1);
    if (material.render_word & nMaterial::NormalMapTangent)
        mapped *= trace.InterpolateTangentFrame(smooth);
    return mapped.Normalize();
}

nColor nRaytracer::SampleMaterialAttribute(const nRayTrace& trace, Channel channel) const
{
    if (!trace.material)
        return nColor::White;
    const nTextureStage* stage = trace.material->GetChannelStage(channel, true);
    // Without a geometry there is nothing to interpolate coordinates from, so the plain colour
    // serves even if a texture is there.
    if (!stage || !trace.geometry)
        return GetUntexturedColor(*trace.material, channel);

    const nVector2 source = GetTextureCoordinates(trace, *stage);
    const nVector uv = nVector(source.x, source.y, 0) * stage->uv_matrix;
    const float u = stage->wrap_u ? WrapCoordinate(uv.x) : uv.x;
    const float v = stage->wrap_v ? WrapCoordinate(uv.y) : uv.y;
    return nColor::FromIntegerRGBA(stage->texture->Sample(u, v));
}

nVector2 nRaytracer::GetTextureCoordinates(const nRayTrace& trace, const nTextureStage& stage) const
{
    if (stage.uv_source == nMaterial::UVSource::UVMap)
        return trace.InterpolateUV(stage.uv_set).value_or(nVector2());

    // Both view sources need a camera. Without a scene or a current camera they end at the default
    // coordinates below.
    nCamera* camera = scene ? scene->GetCurrentCamera() : nullptr;
    if (camera && stage.uv_source == nMaterial::UVSource::LSNormal)
        return MapNormal(*camera, trace.normal);
    if (camera && stage.uv_source == nMaterial::UVSource::FrontMap)
        return MapFromFront(*camera, trace.point, frame_size);
    return {};
}

float nRaytracer::SampleMaterialOpacity(const nRayTrace& trace) const
{
    const nMaterial& material = GetMaterial(trace);
    const nTextureStage* stage = material.GetChannelStage(Channel::Opacity, true);
    if (!stage)
        return material.opacity;

    // A video has no alpha, so its brightness stands in.
    const nColor texel = SampleMaterialAttribute(trace, Channel::Opacity);
    // Both kinds are scaled by the material: a video texel of (0.9, 0.6, 0.3) with a material
    // opacity of 0.5 gives 0.6 * 0.5 = 0.3.
    return (IsVideo(*stage->texture) ? (texel.r + texel.g + texel.b) / 3 : texel.a) * material.opacity;
}

nVector nRaytracer::SampleMaterialSink(const nRayTrace& trace, Sink sink) const
{
    const nMaterial& material = GetMaterial(trace);
    const auto* map = static_cast<const nShaderMap*>(material.shader_map.get());
    const nShaderBlock* root = map ? map->GetSink(sink) : nullptr;
    if (!root)
        return GetSinkDefault(material, sink);

    nShaderBlockValue value;
    // A graph that sets nothing leaves `value` as it was constructed.
    EvaluateShaderBlock(trace, root, value);
    return value.vector;
}

nRaytracer::Surface nRaytracer::SampleShaderMapSurface(const nRayTrace& trace) const
{
    const auto color = [&](Sink sink) { return nColor(SampleMaterialSink(trace, sink)); };
    return {color(Sink::Diffuse), color(Sink::Specular), color(Sink::Constant)};
}

nRaytracer::Surface nRaytracer::SampleFixedFunctionSurface(const nRayTrace& trace) const
{
    const nMaterial& material = GetMaterial(trace);
    const auto color = [&](Channel channel) { return SampleMaterialAttribute(trace, channel); };

    nColor tint = nColor::White;
    // A light map takes precedence over vertex colours, so the two never multiply.
    // Self-illumination is left untinted.
    if (material.IsChannelActive(Channel::Light))
        tint = color(Channel::Light);
    else if (material.render_word & nMaterial::VertexColor)
        tint = trace.InterpolateColor();
    Surface surface{color(Channel::Diffuse) * tint, color(Channel::Specular) * tint, color(Channel::SelfIllum)};

    // The reflection texel goes into the diffuse colour, so `Shade` still scales it by the light.
    // Operators other than these three leave the surface unchanged.
    if (material.IsChannelActive(Channel::Reflection)) {
        const nMaterial::Operator op = material.GetChannelStage(Channel::Reflection)->op;
        if (op == nMaterial::Operator::Multiply)
            surface.diffuse *= color(Channel::Reflection);
        else if (op == nMaterial::Operator::Default || op == nMaterial::Operator::Add)
            surface.diffuse += color(Channel::Reflection);
    }
    return surface;
}
