/*
 * Converts a material to and from its tag. Reading resets the material, fills the plain fields,
 * hands each texture stage to `ReadStage`, which loads the texture, and ends with `Update` so that
 * the derived state fits. Writing leaves out many values that equal their defaults and so relies
 * on the reader to start from the same ones. Both directions share the name tables, which also
 * hold the aliases found in files.
 */
#include "engine/material/material.h"

#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "engine/resource/texture.h"
#include "foundation/nml/fields.h"
#include "foundation/system/log.h"

namespace {

using Channel = nMaterial::Channel;
using Operator = nMaterial::Operator;
using UVSource = nMaterial::UVSource;

constexpr float min_glossiness = 0.01f;
constexpr float max_glossiness = 16.0f;

// What a texture's priority gains, from every stage that uses it in this way.
constexpr float normal_map_priority = 0.25f;
constexpr float reflection_map_priority = 0.1f;

// The misspellings are in the files.
constexpr nNamedFlag flag_names[] = {
    {"Shadeless", nMaterial::Shadeless},
    {"Smoothing", nMaterial::Smoothing},
    {"Additive", nMaterial::Additive},
    {"DoubleSided", nMaterial::DoubleSided},
    {"Wireframe", nMaterial::Wireframe},
    {"VertexColor", nMaterial::VertexColor},
    {"RGB", nMaterial::VertexColor},
    {"SoftBody", nMaterial::SoftBody},
    {"Subtractive", nMaterial::Subtractive},
    {"Substractive", nMaterial::Subtractive},
    {"ForceVertexNormal", nMaterial::ForceVertexNormal},
    {"NormalMapTangent", nMaterial::NormalMapTangent},
    {"ParralaxDisp", nMaterial::ParralaxDisp},
    {"NoZWrite", nMaterial::NoZWrite},
    {"NoZTest", nMaterial::NoZTest},
    {"NoFog", nMaterial::NoFog},
    {"FixedFunction", nMaterial::FixedFunction},
    {"Toon", nMaterial::Toon},
};

// Some channels answer to several names: "Detail" reads as Decal, and "VertexColor" and "Color"
// read as Light. `None` has no entry, so a stage left on it makes `WriteStage` report a bogus
// channel.
constexpr ntNamedValue<Channel> channel_names[] = {
    {"Diffuse", Channel::Diffuse},   {"Decal", Channel::Decal},           {"Detail", Channel::Decal},
    {"Opacity", Channel::Opacity},   {"Specular", Channel::Specular},     {"Glossiness", Channel::Glossiness},
    {"Normal", Channel::Normal},     {"Reflection", Channel::Reflection}, {"SelfIllum", Channel::SelfIllum},
    {"Light", Channel::Light},       {"VertexColor", Channel::Light},     {"Color", Channel::Light},
    {"BlendRGB", Channel::BlendRGB},
};

// `Default` has no name here: `ReadStage` sets it beforehand, and it stands when the tag is
// missing.
constexpr ntNamedValue<Operator> operator_names[] = {{"Multiply", Operator::Multiply}, {"Add", Operator::Add}};

// "UVMap" is needed for reading only, as `WriteStage` leaves that source out.
constexpr ntNamedValue<UVSource> uv_source_names[] = {
    {"UVMap", UVSource::UVMap},
    {"LSNormal", UVSource::LSNormal},
    {"FrontMap", UVSource::FrontMap},
};

float ReadGlossiness(const nMetaTag& tag)
{
    // A value of 0 reads as 0.01 and one of 50 as 16. Values that code assigns directly do not
    // pass through here.
    return nMath::Clamp(tag.GetFloat(), min_glossiness, max_glossiness);
}

void ReportRenderFlag(const nMetaTag& flag, const nString& material_name)
{
    LOG_WARNING << "Unknown tag '" << flag.name << "' in material '" << material_name << "'.";
}

nMaterial::RenderWord ReadRenderWord(const nMetaFile& file, const nMetaTag& tag, const nString& material_name)
{
    // The material's name is passed along only for the warning about a flag that is not in the
    // table.
    return ReadFlags(file, tag, flag_names, [&](const nMetaTag& flag) { ReportRenderFlag(flag, material_name); });
}

std::optional<int> ReadStageIndex(const nMetaFile& file, const nMetaTag& stage_tag, const nString& material_name)
{
    const nMetaTag* tag = stage_tag.GetTypedTag("Index;", nMetaTag::Type::Int, &file);
    if (!tag) {
        LOG_WARNING << "Illegal index tag type in material '" << material_name << "'.";
        return std::nullopt;
    }
    const int index = tag->GetInt();
    // Guards the array access in `ReadStage`: with six stages, 0 to 5 pass and 6 is refused.
    if (index < 0 || index >= nMaterial::max_stage_count) {
        LOG_WARNING << "Illegal texture stage index " << index << " in material '" << material_name << "'.";
        return std::nullopt;
    }
    return index;
}

/// Set-up waits until the channel has had its say in what kind of texture it is. A file that did not load is then
/// replaced by the renderer's default texture, with its warning.
nTexture* LoadStageTexture(nEngine& engine, const char* path, Channel channel)
{
    // Sharing means that two stages naming one file in the same resource set get the same texture,
    // and their gains add up: used twice as a normal map, its priority rises by 0.5.
    nTexture* texture = engine.LoadTexture(path, /*share=*/true, /*keep_in_set=*/true,
                                           nEngine::default_texture_priority, /*defer_setup=*/true);
    // `LoadTexture` gives null for a null path only. A file that is missing or unreadable still
    // yields a texture object.
    if (!texture)
        return nullptr;
    if (channel == Channel::Normal) {
        texture->flags |= nTexture::NormalMap;
        texture->priority += normal_map_priority;
    } else if (channel == Channel::Reflection) {
        texture->priority += reflection_map_priority;
    }
    // The flag and the priority are in place by now. When set-up on the fly is off, the texture
    // waits for a later set-up, such as that of `SetupResources` for the current set.
    if (nEngine::setup_on_the_fly)
        texture->RenderSetup();
    return texture;
}

void ReportStageValue(const char* what, int index, const nString& material_name)
{
    LOG_WARNING << "Unknown " << what << " for texture stage " << index << " of material '" << material_name << "'.";
}

/// A stage that is given twice keeps its texture, UV source and wrapping unless they are given again.
void ReadStage(nMetaFile& file, const nMetaTag& tag, nMaterial& material)
{
    // A bad index drops the whole stage, after the warning from `ReadStageIndex`. The other stages
    // are still read.
    const std::optional<int> index = ReadStageIndex(file, tag, material.name);
    if (!index)
        return;

    // An unknown name is reported and leaves the field as it was: the channel stays `None`, and
    // the UV source keeps its former value.
    const auto read_name = [&](auto& field, const nMetaTag& child, const auto& table, const char* what) {
        if (const auto value = FindNamedValue(table, child.GetString()))
            field = *value;
        else
            ReportStageValue(what, *index, material.name);
    };

    nTextureStage& stage = material.stages[*index];
    // "Active" is read by its presence, so the flag must start out false, or a stage given again
    // without the tag would stay on.
    stage.active = false;
    stage.op = Operator::Default;
    stage.uv_set = 0;
    // Read ahead of the other fields because `LoadStageTexture` depends on the channel, wherever
    // its tag stands in the file.
    const nMetaTag* channel = tag.GetTag("Channel;");
    // Keeps two cases apart: no tag at all means Diffuse, while a tag with an unknown name leaves
    // `None`.
    stage.channel = channel ? Channel::None : Channel::Diffuse;
    if (channel)
        read_name(stage.channel, *channel, channel_names, "channel");

    const auto read_texture = [&](const nMetaTag& child) {
        stage.texture = LoadStageTexture(material.engine, child.GetString(), stage.channel);
    };
    // "Index" and "Channel" have been dealt with above and have no entry here, so they fall to the
    // `IgnoreTag` at the end.
    ReadFields(file, tag,
               {
                   {"Active", Presence(stage.active)},
                   {"Texture", read_texture},
                   {"UV", stage.uv_set},
                   {"NoWrapU", Presence(stage.wrap_u, false)},
                   {"NoWrapV", Presence(stage.wrap_v, false)},
                   {"Operator", Named(stage.op, operator_names)},
                   {"UVSource",
                    [&](const nMetaTag& child) { read_name(stage.uv_source, child, uv_source_names, "UV source"); }},
               },
               IgnoreTag);
    // Counts tags, not slots: two tags that both give index 0 add 2.
    ++material.stage_count;
}

void ReportBogusStage(int index, const nString& material_name)
{
    LOG_WARNING << "Bogus channel in texture stage " << index << " material '" << material_name << "'.";
}

// The stage must have a texture, since its name is read without a test. `AsMetaTag` sees to that.
void WriteStage(nMetaWriter out, const nMaterial& material, int index)
{
    const nTextureStage& stage = material.stages[index];
    out.Write("Index", index);
    out.WritePresence("Active", stage.active);
    out.WriteUnless("Texture", stage.texture->name, {});
    out.Write("UV", stage.uv_set);
    out.WritePresence("NoWrapU", !stage.wrap_u);
    out.WritePresence("NoWrapV", !stage.wrap_v);
    out.WriteNamed("Operator", stage.op, operator_names);
    // Diffuse is left out because `ReadStage` assumes it when the tag is missing. For other
    // channels the write is tried, and a value without a name is reported.
    if (stage.channel != Channel::Diffuse && !out.WriteNamed("Channel", stage.channel, channel_names))
        ReportBogusStage(index, material.name);
    if (stage.uv_source != UVSource::UVMap && !out.WriteNamed("UVSource", stage.uv_source, uv_source_names))
        ReportBogusStage(index, material.name);
}

/// Colours compare as vectors, so one that differs from its default only in alpha is left out.
void WriteColors(nMetaWriter& out, nMetaFile& file, const nMaterial& material)
{
    constexpr nVector white = nColor::White.AsVector();
    // Diffuse is written as a colour to carry its alpha; the others go out as plain vectors. The
    // defaults compared with here must match those of `Reset`, as a colour that is left out reads
    // back as such.
    if (material.diffuse.AsVector() != white)
        out.Add(material.diffuse.AsMetaTag(file, "Diffuse", /*with_alpha=*/true));
    out.WriteUnless("Specular", material.specular.AsVector(), white);
    out.WriteUnless("Self", material.self_illumination.AsVector(), nColor::Black.AsVector());
    out.WriteUnless("Ambient", material.ambient.AsVector(), white);
}

void WriteShader(nMetaWriter& out, const nString& shader, const nRenderer& renderer)
{
    if (shader.IsEmpty())
        return;
    // The library is known only while the renderer has the shader in its list. Otherwise the
    // shader's name is stored alone.
    if (const auto* loaded = static_cast<const nShader*>(renderer.GetShaderList().Find(shader)))
        out.WriteUnless("ShaderLibrary", loaded->library, {});
    out.Write("Shader", shader);
}

} // namespace

bool nMaterial::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "Material")
        return false;

    // Values that the writer left out must read as defaults, not as what the material held before.
    // `Reset` spares the name, the shader's name and the physical values, so those last until
    // their tags replace them.
    Reset();
    ReadFields(file, tag,
               {
                   {"Id", name},
                   {"Diffuse", diffuse},
                   {"Specular", specular},
                   {"Self", self_illumination},
                   {"Ambient", ambient},
                   {"Glossiness", [&](const nMetaTag& child) { glossiness = ReadGlossiness(child); }},
                   {"Opacity", opacity},
                   {"Reflection", reflection},
                   {"IOR", ior},
                   {"AlphaThreshold", alpha_threshold},
                   {"MaxSmoothingAngle", max_smoothing_angle},
                   {"PhysicMaterial", physic},
                   {"RenderMask", [&](const nMetaTag& child) { render_word = ReadRenderWord(file, child, name); }},
                   {"ShaderLibrary",
                    [&](const nMetaTag& child) { engine.GetRenderer().LoadShaderLibrary(child.GetString()); }},
                   {"Shader", shader},
                   {"TextureStage", [&](const nMetaTag& child) { ReadStage(file, child, *this); }},
               });
    // The stages and the render word have just changed, so the table and the blended flag are
    // stale. The renderer's data is not created here; that is left to `Setup`.
    Update();
    return true;
}

std::unique_ptr<nMetaTag> nMaterial::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "Material");
    out.WriteUnless("Id", name, {});
    WriteColors(out, file, *this);
    out.WriteUnless("Glossiness", glossiness, default_glossiness);
    out.WriteUnless("Opacity", opacity, 1);
    out.WriteUnless("Reflection", reflection, 0);
    out.WriteUnless("IOR", ior, 1);
    out.WriteUnless("AlphaThreshold", alpha_threshold, default_alpha_threshold);
    out.WriteUnless("MaxSmoothingAngle", max_smoothing_angle, 0);
    out.Add(physic.AsMetaTag(file));
    // `Skinned` is missing from `flag_names`, which is what keeps it out of the file.
    out.WriteFlags("RenderMask", render_word, flag_names);
    WriteShader(out, shader, engine.GetRenderer());
    if (shader_map)
        out.Add(shader_map->AsMetaTag(file));
    // Goes by the texture and not by `stage_count`. Gaps survive because the index is stored:
    // textures in stages 0 and 3 return to 0 and 3.
    for (int i = 0; i < max_stage_count; ++i)
        if (stages[i].texture)
            WriteStage(out.List("TextureStage"), *this, i);
    return out.Finish();
}
