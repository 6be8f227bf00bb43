/*
 * Translates a material into GX colour channels and a chain of TEV stages. SetupMaterialShading
 * sends lit materials with a diffuse texture to toon shading and all others to layered shading.
 * Both set up the channels, then add stages to a TevProgram, each working on the result of the one
 * before, and the program reports its counts to GX when it goes out of scope. The item's alpha
 * waits in GX_TEVREG0 until AddOpacity brings it into the chain.
 */
#include "render/gx/gx_shading.h"

#include "platform/gx/gx.h"
#include "render/gx/gx_resources.h"

namespace {

using Channel = nMaterial::Channel;
using TextureStage = nMaterial::TextureStage;

constexpr GXColor white{255, 255, 255, 255};

/// Hands out TEV stages, texture coordinates and texture matrices in order, and tells GX how many when it is done.
class TevProgram {
public:
    TevProgram() = default;
    // A copy would report its own counts when destroyed, and the last one to go would win.
    TevProgram(const TevProgram&) = delete;
    TevProgram& operator=(const TevProgram&) = delete;
    ~TevProgram()
    {
        GXSetNumTexGens(next_texcoord);
        GXSetNumTevStages(next_stage);
    }

    /// Each of these starts a stage that passes on the previous colour and alpha until it is told otherwise.
    TevProgram& AddStage(GXChannelID channel)
    {
        current_stage = static_cast<GXTevStageID>(next_stage++);
        GXSetTevOrder(current_stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, channel);
        // The first stage has no predecessor in this material, so whoever adds it must give it a
        // colour that does not come from GX_CC_CPREV.
        return Color(GX_CC_CPREV).Alpha(GX_CA_APREV).Into(GX_TEVPREV);
    }

    TevProgram& AddStage(const TextureStage& stage)
    {
        AddStage(GX_COLOR0A0);
        SetupTexGen(stage);
        return *this;
    }

    /// The ramp is looked up by the light.
    TevProgram& AddToonStage(const GXTexObj& ramp)
    {
        AddStage(GX_COLOR0A0);
        // Red becomes s and green becomes t: a light of half red and quarter green reads the ramp
        // at (0.5, 0.25).
        BindTexture(ramp, GX_TG_SRTG, GX_TG_COLOR0, GX_IDENTITY);
        return *this;
    }

    TevProgram& Color(GXTevColorArg a) { return Color(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, a); }
    // With `from` and `plus` at zero, the blend formula leaves the product `a` * `times`.
    TevProgram& Color(GXTevColorArg a, GXTevColorArg times) { return Color(GX_CC_ZERO, a, times, GX_CC_ZERO); }

    /// `plus` + (1 - `t`) `from` + `t` `to`.
    TevProgram& Color(GXTevColorArg from, GXTevColorArg to, GXTevColorArg t, GXTevColorArg plus)
    {
        GXSetTevColorIn(current_stage, from, to, t, plus);
        return *this;
    }

    TevProgram& Alpha(GXTevAlphaArg a, GXTevAlphaArg times = GX_CA_KONST)
    {
        // The default factor passes `a` on unchanged only as long as the stage's constant alpha is
        // 1; nothing in this class sets it.
        GXSetTevAlphaIn(current_stage, GX_CA_ZERO, a, times, GX_CA_ZERO);
        return *this;
    }

    TevProgram& Into(GXTevRegID output)
    {
        // Redirects the colour alone. The item's alpha shares GX_TEVREG0 with an intermediate
        // colour, so the alpha must not be sent there as well.
        GXSetTevColorOp(current_stage, output);
        return *this;
    }

private:
    static GXTexGenSrc SourceOf(const TextureStage& stage)
    {
        switch (stage.uv_source) {
        case nMaterial::UVSource::LSNormal: return GX_TG_NRM;
        case nMaterial::UVSource::FrontMap: return GX_TG_POS;
        // Set 1 gives GX_TG_TEX1. A set out of range falls back to the first, as the sum would
        // otherwise name some other source.
        default: return static_cast<GXTexGenSrc>(GX_TG_TEX0 + (stage.uv_set < nUVMapCount ? stage.uv_set : 0));
        }
    }

    /// A texture that is not set up shows white.
    void SetupTexGen(const TextureStage& stage)
    {
        const auto* data = GXDataOf(stage.texture.Get());
        BindTexture(data ? data->object : GXTexObj{}, GX_TG_MTX2x4, SourceOf(stage),
                    LoadTextureMatrix(stage.uv_matrix));
    }

    GXTexMtx LoadTextureMatrix(const nMatrix4& matrix)
    {
        // Saves the upload and keeps a matrix slot free for a later stage.
        if (matrix.IsNearIdentity())
            return GX_IDENTITY;
        const auto slot = static_cast<GXTexMtx>(GX_TEXMTX0 + next_texmatrix++);
        Mtx44 gx_matrix;
        Matrix4ToGX(matrix, gx_matrix);
        GXLoadTexMtxImm(gx_matrix, slot, GX_MTX2x4);
        return slot;
    }

    void BindTexture(const GXTexObj& texture, GXTexGenType type, GXTexGenSrc source, GXTexMtx matrix)
    {
        // One counter numbers both, so each texture is read through the coordinate of the same
        // number. The longest chain here binds five textures (blend, diffuse, decal, light map,
        // opacity), within GX's eight.
        const auto map = static_cast<GXTexMapID>(next_texcoord);
        const auto coordinate = static_cast<GXTexCoordID>(next_texcoord++);
        GXLoadTexObj(&texture, map);
        GXSetTexCoordGen(coordinate, type, source, matrix);
        // Replaces the order without a texture that AddStage has set. The channel is fixed to
        // GX_COLOR0A0, so a textured stage cannot read the light in channel 1; layered shading
        // multiplies that in with a stage of its own.
        GXSetTevOrder(current_stage, coordinate, map, GX_COLOR0A0);
    }

    GXTevStageID current_stage = GX_TEVSTAGE0;
    int next_stage = 0;
    int next_texcoord = 0; ///< Also the next texture map.
    int next_texmatrix = 0;
};

const TextureStage* FindUsable(const nMaterial& material, Channel channel)
{
    return material.GetChannelStage(channel, true);
}

void SetupChannel(GXChannelID channel, GXColorSrc source, const nWiiGXLighting* lighting)
{
    GXSetChanAmbColor(channel, lighting ? lighting->ambient : white);
    GXSetChanMatColor(channel, white);
    // Without lighting the channel outputs its source directly, the vertex colour or the white
    // register. With lighting it outputs ambient plus the lights in the mask, times that source.
    GXSetChanCtrl(channel, lighting != nullptr, source, lighting ? lighting->mask : std::uint8_t{GX_LIGHT_NULL});
}

void AddOpacity(TevProgram& program, const nMaterial& material)
{
    // An opacity texture adds a stage; without one the latest stage is changed instead, so at
    // least one must exist already.
    if (const TextureStage* opacity = FindUsable(material, Channel::Opacity))
        program.AddStage(*opacity).Alpha(GX_CA_A0, GX_CA_TEXA);
    else
        program.Alpha(GX_CA_A0);
}

/// Channel 0 carries the vertex colour, or white.
void AddBaseColor(TevProgram& program, const nMaterial& material)
{
    const TextureStage* diffuse = FindUsable(material, Channel::Diffuse);
    const TextureStage* blend = FindUsable(material, Channel::BlendRGB);
    // The vertex colour is the mixing factor: at 0.25 the first stage stores 0.25 of the blend
    // texture, and the second adds 0.75 of the diffuse one.
    if (diffuse && blend && (material.render_word & nMaterial::VertexColor)) {
        // Black vertices show the diffuse texture, white ones the other.
        program.AddStage(*blend).Color(GX_CC_TEXC, GX_CC_RASC).Into(GX_TEVREG0);
        program.AddStage(*diffuse).Color(GX_CC_TEXC, GX_CC_ZERO, GX_CC_RASC, GX_CC_C0);
    } else if (diffuse) {
        program.AddStage(*diffuse).Color(GX_CC_TEXC, blend ? GX_CC_ONE : GX_CC_RASC);
    } else if (blend) {
        program.AddStage(GX_COLOR0A0).Color(GX_CC_ONE);
    } else {
        // In GX_TEVREG1, because writing GX_TEVREG0 would replace the item's alpha.
        GXSetTevColor(GX_TEVREG1, ToGXColor(material.diffuse));
        program.AddStage(GX_COLOR0A0).Color(GX_CC_C1, GX_CC_RASC);
    }
}

/// Vertex colours, decals and light maps play no part here.
void SetupToonShading(const nMaterial& material, const TextureStage& diffuse, const nWiiGXLighting& lighting)
{
    SetupChannel(GX_COLOR0A0, GX_SRC_REG, &lighting);
    GXSetNumChans(1);

    TevProgram program;
    program.AddStage(diffuse).Color(GX_CC_TEXC);
    AddOpacity(program, material);
    // The light either looks up a colour in the ramp or, without a ramp, multiplies the texture
    // directly. Both stages leave the alpha set by AddOpacity as it is.
    if (const auto* ramp = GXDataOf(lighting.toon_ramp))
        program.AddToonStage(ramp->object).Color(GX_CC_CPREV, GX_CC_TEXC);
    else
        program.AddStage(GX_COLOR0A0).Color(GX_CC_CPREV, GX_CC_RASC);
}

/// `lighting` is null for an unlit material.
void SetupLayeredShading(const nMaterial& material, const nWiiGXLighting* lighting)
{
    // Base colour and light use separate channels, so that a vertex colour can steer the texture
    // mix without being altered by the light.
    SetupChannel(GX_COLOR0A0, material.render_word & nMaterial::VertexColor ? GX_SRC_VTX : GX_SRC_REG, nullptr);
    SetupChannel(GX_COLOR1A1, GX_SRC_REG, lighting);
    GXSetNumChans(lighting ? 2 : 1);

    TevProgram program;
    AddBaseColor(program, material);
    if (lighting)
        program.AddStage(GX_COLOR1A1).Color(GX_CC_CPREV, GX_CC_RASC);
    // Laid over the lit colour, so the lights do not darken the decal, but the light map after it
    // does. A decal alpha of 0.25 keeps 0.75 of what lies beneath.
    if (const TextureStage* decal = FindUsable(material, Channel::Decal))
        program.AddStage(*decal).Color(GX_CC_CPREV, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
    if (const TextureStage* light_map = FindUsable(material, Channel::Light))
        program.AddStage(*light_map).Color(GX_CC_CPREV, GX_CC_TEXC);
    // Comes after all colour stages, since until here they only hand on an alpha that this
    // material has not set.
    AddOpacity(program, material);
}

} // namespace

void SetupMaterialShading(const nMaterial& material, const nWiiGXLighting& lighting)
{
    const bool lit = !(material.render_word & nMaterial::Shadeless);
    const TextureStage* diffuse = FindUsable(material, Channel::Diffuse);
    // A lit material without a usable diffuse texture still gets its light, from the second
    // channel of the layered path; a shadeless one passes null and gets none.
    if (lit && diffuse)
        SetupToonShading(material, *diffuse, lighting);
    else
        SetupLayeredShading(material, lit ? &lighting : nullptr);
}
