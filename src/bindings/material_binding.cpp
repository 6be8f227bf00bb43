/*
 * Lets scripts read and change materials: colours, render flags, and the texture stages that feed
 * the channels. Natives that address a stage by channel go through FindStage, which logs a failure
 * and gives null, so that setters then do nothing and getters give a fallback value. Natives that
 * address a stage by its index check the range themselves and stay silent. Several setters end
 * with a call that updates the material, but flag changes leave that to the script, which calls
 * MaterialUpdate afterwards.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "bindings/toolkit.h"
#include "engine/material/material.h"
#include "engine/resource/texture.h"
#include "foundation/system/log.h"
#include "render/shader_map/material_translation.h"

namespace {

using Channel = nMaterial::Channel;

/// Null, with the reason in the log, when there is no material or it has no stage for the channel.
nTextureStage* FindStage(const nMaterial* material, Channel channel)
{
    // Both failures leave this null, and the chain below logs one message for either. The name is
    // read in the second branch only, where the material is known to exist.
    nTextureStage* stage = material ? material->GetChannelStage(channel) : nullptr;
    if (!material)
        LOG_ERROR << "Cannot edit NullMaterial properties.";
    else if (!stage)
        LOG_ERROR << "Could not fetch texture stage (" << channel << ") from material '" << material->name << "'.";
    return stage;
}

/// A native that reads a field of a channel's stage, or gives `otherwise`.
template <typename Field, typename Result>
auto StageGetter(Field nTextureStage::*field, Result otherwise)
{
    // Captures by copy, because the native is used long after StageGetter has returned. It takes
    // the material as a pointer so that a null one reaches FindStage and is logged there.
    return [=](nMaterial* material, Channel channel) {
        const nTextureStage* stage = FindStage(material, channel);
        // The cast gives both branches the type of the fallback. For MaterialChannelGetUVIndex the
        // fallback is the int -1, so the field is converted to int and -1 keeps its sign whatever
        // type uv_set has.
        return stage ? Result(stage->*field) : otherwise;
    };
}

/// A native that writes a field of a channel's stage and updates the material.
template <typename Field>
auto StageSetter(Field nTextureStage::*field)
{
    // The type of the value is that of the field, so one template serves both the bool `active`
    // and the number `uv_set`. Without a stage nothing is written and Update is not called.
    return [=](nMaterial* material, Channel channel, Field value) {
        if (nTextureStage* stage = FindStage(material, channel)) {
            stage->*field = value;
            material->Update();
        }
    };
}

void SetUVMatrix(nMaterial* material, Channel channel, const nMatrix4& matrix)
{
    // Stores the matrix alone, without the call to Update that StageSetter and SetTexture make.
    if (nTextureStage* stage = FindStage(material, channel))
        stage->uv_matrix = matrix;
}

void SetTexture(nMaterial* material, nTexture* texture, Channel channel)
{
    if (nTextureStage* stage = FindStage(material, channel)) {
        stage->texture = texture;
        // The switch follows the texture, so giving a texture also turns on a stage that
        // MaterialChannelSetActive had turned off. To keep a textured stage off, a script has to
        // turn it off after this call.
        stage->active = texture != nullptr;
        material->Update();
    }
}

void SetStageChannel(nMaterial& material, unsigned stage, Channel channel)
{
    // The index is unsigned, so one comparison covers both ends of the range. With six stages, 5
    // is the last index accepted, and 6 changes nothing.
    if (stage >= material.stages.size())
        return;
    material.stages[stage].channel = channel;
    // Has to follow the assignment to work from the new channel. This setter calls UpdatePSRayLUT
    // where StageSetter calls Update.
    material.UpdatePSRayLUT();
}

Channel GetStageChannel(const nMaterial& material, unsigned stage)
{
    // An index out of range gives the same answer as a stage whose channel is None.
    return stage < material.stages.size() ? material.stages[stage].channel : Channel::None;
}

void BuildShaderMap(nMaterial& material)
{
    // The map is built from the material and stored before Update, so that Update runs with the
    // new map in place.
    material.shader_map = AsShaderMap(material);
    material.Update();
}

void BindSurface(ScriptApi& api)
{
    api.Function("MaterialUpdate", ".u", "Makes changes of flags and stages count.", &nMaterial::Update);
    // A null material gives this fixed text, so scripts can print the name without a check of
    // their own.
    api.Function("MaterialGetName", ".u", "The material's name.", Getter(&nMaterial::name), IfNull("NULL_Material"));
    api.Function("MaterialGetAmbient", ".u", "The ambient colour.", Getter(&nMaterial::ambient));
    api.Function("MaterialSetAmbient", ".ux", "Sets the ambient colour.", Setter(&nMaterial::ambient));
    api.Function("MaterialGetSpecular", ".u", "The specular colour.", Getter(&nMaterial::specular));
    api.Function("MaterialSetSecular", ".ux", "Sets the specular colour.", Setter(&nMaterial::specular));
    api.Function("MaterialGetDiffuse", ".u", "The diffuse colour.", Getter(&nMaterial::diffuse));
    api.Function("MaterialSetDiffuse", ".ux", "Sets the diffuse colour.", Setter(&nMaterial::diffuse));
    api.Function("MaterialGetSelfIllum", ".u", "The colour it glows in.", Getter(&nMaterial::self_illumination));
    api.Function("MaterialSetSelfIllum", ".ux", "Sets the colour it glows in.", Setter(&nMaterial::self_illumination));
    api.Function("MaterialBuildShaderTreeFromFixedFunction", ".u",
                 "Makes a shader map, for the ray tracer, of the present stages and flags.", BuildShaderMap);
    // Changes render_word and nothing else, so a script can set several flags and pay for one
    // MaterialUpdate at the end.
    api.Function("MaterialFlagSet", ".uib", "Sets or clears `MaterialRender...` bits; follow with `MaterialUpdate`.",
                 [](nMaterial& material, std::uint32_t mask, bool on) { SetBits(material.render_word, mask, on); });
    // One shared bit is enough: with a mask of 6 and a word of 4 the result is true, although bit
    // 2 is clear. To ask whether all of several flags are set, a script has to test them one at a
    // time.
    api.Function("MaterialFlagGet", ".ui", "Whether any of the `MaterialRender...` bits is set.",
                 [](nMaterial& material, std::uint32_t mask) { return (material.render_word & mask) != 0; });
}

void BindStages(ScriptApi& api)
{
    api.Function("MaterialStageSetChannel", ".uii", "Has a stage (0 to 5) feed a channel.", SetStageChannel);
    api.Function("MaterialStageGetChannel", ".ui", "The channel that a stage feeds.", GetStageChannel);
    api.Function("MaterialChannelGetUVMatrix", ".ui", "The transform of a channel's texture coordinates.",
                 StageGetter(&nTextureStage::uv_matrix, nMatrix4()));
    api.Function("MaterialChannelSetUVMatrix", ".uix", "Transforms a channel's texture coordinates.", SetUVMatrix);
    api.Function("MaterialChannelGetActive", ".ui", "Whether a channel's stage is on.",
                 StageGetter(&nTextureStage::active, false));
    api.Function("MaterialChannelSetActive", ".uib", "Turns a channel's stage on or off.",
                 StageSetter(&nTextureStage::active));
    api.Function("MaterialChannelSetUVIndex", ".uii", "Chooses a channel's set of texture coordinates.",
                 StageSetter(&nTextureStage::uv_set));
    api.Function("MaterialChannelGetUVIndex", ".ui", "A channel's set of texture coordinates; -1 without a stage.",
                 StageGetter(&nTextureStage::uv_set, -1));
    api.Function("MaterialChannelSetTexture", ".uui", "Gives a channel a texture; a null one turns its stage off.",
                 SetTexture);
    api.Function("MaterialChannelGetTexture", ".ui", "A channel's texture.",
                 StageGetter(&nTextureStage::texture, static_cast<nTexture*>(nullptr)));
}

void BindConstants(ScriptApi& api)
{
    api.NullConstant("NullMaterial", SqSafePtrType::Material);
    api.Constant("ChannelNone", Channel::None);
    api.Constant("ChannelDiffuse", Channel::Diffuse);
    api.Constant("ChannelDecal", Channel::Decal);
    api.Constant("ChannelOpacity", Channel::Opacity);
    api.Constant("ChannelSpecular", Channel::Specular);
    api.Constant("ChannelGlossiness", Channel::Glossiness);
    api.Constant("ChannelNormal", Channel::Normal);
    api.Constant("ChannelReflection", Channel::Reflection);
    api.Constant("ChannelSelfIllum", Channel::SelfIllum);
    api.Constant("ChannelLight", Channel::Light);
    api.Constant("ChannelBlendRGB", Channel::BlendRGB);
    // ChannelColor and ChannelDetail are second names for the values of ChannelLight and
    // ChannelDecal. A script that compares channels cannot tell the two names of a pair apart.
    api.Constant("ChannelColor", Channel::Light);
    api.Constant("ChannelDetail", Channel::Decal);

    api.Constant("MaterialRenderShadeless", nMaterial::Shadeless);
    api.Constant("MaterialRenderSmooth", nMaterial::Smoothing);
    api.Constant("MaterialRenderAdd", nMaterial::Additive);
    api.Constant("MaterialRenderDoubleSided", nMaterial::DoubleSided);
    api.Constant("MaterialRenderWire", nMaterial::Wireframe);
    api.Constant("MaterialRenderVertexColor", nMaterial::VertexColor);
    api.Constant("MaterialRenderSub", nMaterial::Subtractive);
    api.Constant("MaterialRenderVertexNormal", nMaterial::ForceVertexNormal);
    api.Constant("MaterialRenderNormalMapTangent", nMaterial::NormalMapTangent);
    api.Constant("MaterialRenderNoDepthWrite", nMaterial::NoZWrite);
    api.Constant("MaterialRenderNoDepthTest", nMaterial::NoZTest);
    api.Constant("MaterialRenderNoFog", nMaterial::NoFog);
    api.Constant("MaterialRenderFixedFunction", nMaterial::FixedFunction);
    api.Constant("MaterialRenderToonShading", nMaterial::Toon);
}

} // namespace

void RegisterMaterialBinding(ScriptApi& api)
{
    api.BeginArea("Materials");
    BindSurface(api);
    BindStages(api);
    BindConstants(api);
}
