/*
 * Checks how a material assigns its texture stages to channels, decides whether it is blended, and
 * reads and writes itself as NML. Some tests fill the stages directly and then call Update or
 * Setup, where faulty stages are switched off and the lookup by channel is rebuilt. Others read
 * text and look at the result, at the warnings in the log or at the text written back. A
 * stand-alone material shows which calls reach the renderer over its lifetime.
 */
#include "engine/material/material.h"

#include "engine/resource/texture.h"
#include "foundation/core/scope.h"
#include "support/engine/engine_test.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/nml_text.h"

namespace {

using Channel = nMaterial::Channel;

// The least a material can hold as a shader map: it writes a bare tag, enough to see that the map
// was asked to write itself.
struct EmptyShaderMap final : nShaderMapBase {
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile&) const override { return MakeTag("ShaderMap"); }
};

class MaterialTest : public EngineTest {
protected:
    // Fills a stage without telling the material, so a caller has to run Update or Setup before
    // looking up channels.
    nTextureStage& Bind(int index, Channel channel)
    {
        nTextureStage& stage = material.stages[index];
        stage.active = true;
        stage.channel = channel;
        stage.texture = nTexture::New(engine, "paint.tga");
        return stage;
    }

    // ASSERT_TRUE leaves just this method on failure and not the calling test, and it requires the
    // void return type.
    void Read(const std::string& children) { ASSERT_TRUE(ReadFromText(material, "<Material=" + children + ">")); }

    LogCapture log;
    nMaterial material{engine};
};

TEST_F(MaterialTest, AChannelBelongsToItsFirstStageActiveOrNot)
{
    // Stage 1 holds the channel although it is inactive, which keeps the active stage 3 from
    // getting it.
    Bind(1, Channel::Diffuse).active = false;
    Bind(3, Channel::Diffuse);
    Bind(4, Channel::Light);
    // A channel number outside the enumeration must be passed over rather than used as an index.
    Bind(5, static_cast<Channel>(-7));
    material.Update();

    EXPECT_EQ(material.GetChannelStage(Channel::Diffuse), &material.stages[1]);
    // The second argument asks for an active stage. The answer is null and not stage 3, since the
    // search does not go on past the owner.
    EXPECT_EQ(material.GetChannelStage(Channel::Diffuse, true), nullptr);
    EXPECT_FALSE(material.IsChannelActive(Channel::Diffuse));
    EXPECT_EQ(material.GetChannelStage(Channel::Light, true), &material.stages[4]);
    // None of these finds a stage, not even -7, which stage 5 carries.
    for (int channel : {-7, 2, 11})
        EXPECT_EQ(material.GetChannelStage(static_cast<Channel>(channel)), nullptr) << channel;

    engine.DeleteResources();
    // Deleting the texture is enough to end the active lookup; no further Update is needed.
    EXPECT_EQ(material.GetChannelStage(Channel::Light, true), nullptr);
}

TEST_F(MaterialTest, UVMappedStagesThatCannotBeDrawnAreDeactivated)
{
    material.name = "wall";
    // UV sets 0 to 2 can be drawn, as stage 2 below shows, so 3 is the first that switches a stage
    // off.
    Bind(0, Channel::SelfIllum).uv_set = 3;
    Bind(1, Channel::BlendRGB).texture = nullptr;
    Bind(2, Channel::Diffuse).uv_set = 2;
    Bind(3, Channel::Reflection).texture = nullptr;
    // This source does not use a UV map, so the missing texture does not count against the stage.
    material.stages[3].uv_source = nMaterial::UVSource::LSNormal;
    material.Update();

    EXPECT_FALSE(material.stages[0].active || material.stages[1].active);
    EXPECT_TRUE(material.stages[2].active && material.stages[3].active);
    EXPECT_TRUE(log.Contains("Invalid UVmap index in material 'wall', 'Self-Illum (Emissive)' stage deactivated."));
    EXPECT_TRUE(log.Contains("No stage texture in material 'wall', 'Blend RGB' stage deactivated."));
}

TEST_F(MaterialTest, OneUpdateDecidesWhetherItIsBlended)
{
    // Replaces the whole render word and updates once, so a result cannot depend on the flags of
    // the call before.
    const auto blended_with = [&](nMaterial::RenderWord word) {
        material.render_word = word;
        material.Update();
        return material.blended;
    };
    EXPECT_TRUE(blended_with(nMaterial::Additive));
    EXPECT_TRUE(blended_with(nMaterial::Subtractive));
    EXPECT_FALSE(blended_with(nMaterial::NoZWrite));
    Bind(2, Channel::Opacity);
    EXPECT_TRUE(blended_with(0));
    // The bad UV set switches the opacity stage off, and blending must be gone after the same
    // Update. The stages therefore have to be checked before blending is decided.
    material.stages[2].uv_set = 9;
    EXPECT_FALSE(blended_with(0));
}

TEST_F(MaterialTest, TheRendererSetsItUpOnceAndIsToldOfItsEnd)
{
    auto brief = std::make_unique<nMaterial>(engine);
    brief->Setup();
    // Reset does not undo the set-up: the second Setup updates the renderer's material but does
    // not create another one, and destruction releases it once.
    brief->Reset();
    brief->Setup();
    brief.reset();
    EXPECT_EQ(renderer.Count("SetupMaterial"), 1);
    EXPECT_EQ(renderer.Count("UpdateMaterial"), 2);
    EXPECT_EQ(renderer.Count("ReleaseMaterial"), 1);
}

TEST_F(MaterialTest, TheDebugChannelReplacesAllOthers)
{
    // The debug channel is a static shared by all materials, so it has to be put back when the
    // test ends.
    const ntScopedValue<int> debug(nMaterial::debug_channel, static_cast<int>(Channel::Light));
    // Would make the material blended if the debug channel did not push it aside.
    Bind(0, Channel::Opacity);
    const nTexture* lightmap = Bind(2, Channel::Light).texture;
    material.diffuse = nColor::Red;
    material.Setup();

    ASSERT_TRUE(material.IsChannelActive(Channel::Diffuse));
    // The light map is shown through the diffuse channel, with a white diffuse colour so that red
    // does not tint it.
    EXPECT_EQ(material.GetChannelStage(Channel::Diffuse)->texture.Get(), lightmap);
    EXPECT_FALSE(material.IsChannelActive(Channel::Light) || material.blended);
    EXPECT_EQ(material.diffuse, nColor::White);
}

TEST_F(MaterialTest, EveryValueIsReadAndWritten)
{
    renderer.has_shaders = true;
    files.Put("looks.nml", "<NML=1.0><Default=<Shader=<Name=\"wet\"><Vertex=\"v\"><Pixel=\"p\">>>");
    // Follows the order in which a material writes its tags, because the text written back is
    // compared as a whole.
    const std::string text =
        "<Material=<Id=\"wall\"><Diffuse=<X=1.0><Y=0.5><Z=0.0><W=0.25>><Specular=<X=0.5><Y=0.5><Z=0.5>>"
        "<Self=<X=0.0><Y=0.0><Z=1.0>><Ambient=<X=0.0><Y=1.0><Z=0.0>><Glossiness=2.0><Opacity=0.5><Reflection=0.25>"
        "<IOR=1.5><AlphaThreshold=0.75><MaxSmoothingAngle=0.125><PhysicMaterial=<Mass=2.0><StaticFriction=3.0>"
        "<DynamicFriction=4.0><Restitution=5.0><Damping=6.0><Stiffness=7.0><Torsion=0.0>>"
        "<RenderMask=<Shadeless><Smoothing><Additive><DoubleSided><Wireframe><VertexColor><SoftBody><Subtractive>"
        "<ForceVertexNormal><NormalMapTangent><ParralaxDisp><NoZWrite><NoZTest><NoFog><FixedFunction><Toon>>"
        "<ShaderLibrary=\"looks.nml\"><Shader=\"wet\">"
        "<TextureStage=<Index=0><Active><Texture=\"a.tga\"><UV=2><NoWrapV>>"
        "<TextureStage=<Index=5><Texture=\"b.tga\"><UV=0><NoWrapU><Operator=\"Add\"><Channel=\"SelfIllum\">"
        "<UVSource=\"FrontMap\">>>";
    ASSERT_TRUE(ReadFromText(material, text));
    EXPECT_EQ(Describe(*WrittenTag(material)), text);

    // The mask names sixteen flags, and the word has sixteen bits set: 3 + 3 + 2 + 4 + 4 by
    // hexadecimal digit.
    EXPECT_EQ(material.render_word, 0x775FFu);
    EXPECT_EQ(material.diffuse, nColor(1, 0.5f, 0, 0.25f));
    EXPECT_EQ(material.physic.static_friction, 3);
    // Counts the stages that were read, here 0 and 5, and not the highest index.
    EXPECT_EQ(material.stage_count, 2u);
    // Stage 0 names no channel and so is the diffuse one; that default is not written back either.
    EXPECT_TRUE(material.blended && material.IsChannelActive(Channel::Diffuse));

    EXPECT_FALSE(ReadFromText(material, "<material>"));
    material.shader_map = std::make_unique<EmptyShaderMap>();
    EXPECT_NE(WrittenTag(material)->GetTag("ShaderMap;"), nullptr);
    Read("<Opacity=1>");
    // A second read keeps the name, the physics and the shader, while colours, render flags,
    // stages and the shader map go back to their defaults. An opacity of 1 is itself a default and
    // is not written.
    EXPECT_EQ(ChildNames(*WrittenTag(material)), "Id PhysicMaterial ShaderLibrary Shader");
}

TEST_F(MaterialTest, OddValuesAndAliasesAreUnderstood)
{
    Read("<Id=\"wall\"><Glossiness=100><PhysicMaterial=<Torsion=1.0>><RenderMask=<Toon>>"
         "<RenderMask=<RGB><Substractive><AlphaMap>><TextureStage=<Index=1><Channel=\"Detail\">>"
         "<TextureStage=<Index=2><Channel=\"Color\">>");
    // Glossiness is capped at 16, so the 100 read does not last.
    EXPECT_EQ(material.glossiness, 16);
    EXPECT_EQ(material.physic.torsion, 0);
    // Two bits remain, for RGB and Substractive. Toon is gone because a later RenderMask replaces
    // an earlier one, and AlphaMap is merely reported.
    EXPECT_EQ(material.render_word, 0xA0u);
    EXPECT_EQ(material.stages[1].channel, Channel::Decal);
    EXPECT_EQ(material.stages[2].channel, Channel::Light);
    EXPECT_TRUE(log.Contains("Unknown tag 'AlphaMap' in material 'wall'."));

    Read("<Glossiness=\"high\"><PhysicMaterial=<Torsion=5>><ShaderLibrary=1>");
    // A string where a number belongs gives the lowest glossiness, 0.01, and does not keep the
    // earlier 16.
    EXPECT_EQ(material.glossiness, 0.01f);
    // Torsion is a switch: the integer 5 turns it on as 1, whereas the real number 1.0 above left
    // it at 0.
    EXPECT_EQ(material.physic.torsion, 1);
}

TEST_F(MaterialTest, ADamagedStageIsReportedAndNeverDrawn)
{
    // The rows cover an index out of range, of the wrong type or absent, then an unknown channel
    // or UV source, and last a stage that lacks a usable UV set or texture.
    const struct {
        std::string children;
        const char* warning;
    } cases[] = {
        {"<Index=6>", "Illegal texture stage index 6 in material 'm'."},
        {"<Index=-1>", "Illegal texture stage index -1 in material 'm'."},
        {"<Index=0.0>", "Illegal index tag type in material 'm'."},
        {"<UV=0>", "Illegal index tag type in material 'm'."},
        {"<Index=2><Channel=6>", "Unknown channel for texture stage 2 of material 'm'."},
        {"<Index=3><UVSource=\"Cube\">", "Unknown UV source for texture stage 3 of material 'm'."},
        {"<Index=0><Texture=\"a.tga\"><UV=\"one\">", "Invalid UVmap index in material 'm'"},
        {"<Index=0><Channel=\"Normal\"><Texture=1>", "No stage texture in material 'm', 'Normal'"},
    };
    for (const auto& each : cases) {
        // Starts each row with an empty log, so that a warning left by an earlier row cannot
        // satisfy it.
        log.Clear();
        Read("<Id=\"m\"><TextureStage=<Active>" + each.children + ">");
        EXPECT_TRUE(log.Contains(each.warning)) << each.children << " gave " << log.GetText();
        // The stage was marked Active in the text, so this shows that the damage overrides the
        // mark.
        EXPECT_FALSE(material.IsChannelActive(Channel::Diffuse) || material.IsChannelActive(Channel::Normal));
    }
}

TEST_F(MaterialTest, NormalAndReflectionStagesRaiseTheirTexturesPriority)
{
    // The first two stages name the same file and so share one texture, which ends up with the
    // raised priority and the NormalMap flag. None of the stages is Active, so that is not a
    // condition.
    Read("<TextureStage=<Index=0><Texture=\"a.tga\"><Channel=\"Normal\">>"
         "<TextureStage=<Index=1><Texture=\"a.tga\"><Channel=\"Reflection\">>"
         "<TextureStage=<Index=2><Texture=\"b.tga\">>");
    EXPECT_FLOAT_EQ(material.stages[0].texture->priority, 0.85f);
    EXPECT_EQ(material.stages[0].texture->flags, nTexture::NormalMap);
    EXPECT_EQ(material.stages[2].texture->priority, 0.5f);
    EXPECT_EQ(material.stages[2].texture->flags, 0u);
}

} // namespace
