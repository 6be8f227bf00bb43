/*
 * Checks how a material's texture stages and render word become a graph of shader blocks, and the
 * typing and wiring rules that such a graph rests on. The first two tests build blocks by hand and
 * look at output types and refused inputs. The fixture's tests set up a material, translate it
 * again for each check, and compare a sink's graph as one line of text. That text repeats a block
 * wherever it is used, so the last test compares the written tag instead, where sharing shows.
 */
#include "render/shader_map/material_translation.h"
#include "render/shader_map/shader_blocks.h"
#include "support/engine/engine_test.h"
#include "support/foundation/nml_text.h"
#include "support/render/test_stage.h"

namespace {

using Build = nBuildShaderBlock;
using Channel = nMaterial::Channel;
using Sink = nShaderMap::ShaderSinkType;
using Swizzle = nSwizzleShaderBlock;

/// The ids of a graph, nested like calls; "-" for an unconnected input.
std::string Formula(const nShaderBlock* block)
{
    if (!block)
        return "-";
    std::string text(block->GetId().View());
    // The last character of an id is dropped, as the expected texts do without it. An empty id
    // would make this undefined behaviour.
    text.pop_back();
    // The first input opens the parenthesis and later ones follow a space, so an Add with only
    // input 0 connected gives "Add" + "(Nrm" + " -" + ")".
    for (unsigned i = 0; i < block->GetInputCount(); ++i)
        text += (i == 0 ? "(" : " ") + Formula(block->GetInput(i));
    return block->GetInputCount() > 0 ? text + ")" : text;
}

TEST(ShaderBlock, OutputTypesFollowFromTheInputs)
{
    nConstantShaderBlock f(nShaderBlock::Float, {}), v3(nShaderBlock::Vector3, {}), v4(nShaderBlock::Vector4, {});
    nConstantShaderBlock m3(nShaderBlock::Matrix3, {}), m4(nShaderBlock::Matrix4, {});
    nSampler2dShaderBlock broken;
    const auto type = [](const nShaderBlock& block) { return block.GetOutputType(); };

    EXPECT_EQ(type(nMulOperatorShaderBlock(&m3, &v3)), nShaderBlock::Vector3);
    EXPECT_EQ(type(nMulOperatorShaderBlock(&v4, &m4)), nShaderBlock::Vector4);
    EXPECT_EQ(type(nMulOperatorShaderBlock(&f, &f)), nShaderBlock::Float);
    EXPECT_EQ(type(nMixOperatorShaderBlock(&v3, &v3, &f)), nShaderBlock::Vector3);
    EXPECT_EQ(type(Swizzle({Swizzle::X, Swizzle::Y}, &v4)), nShaderBlock::Vector2);
    // The selectors in use are counted, wherever they stand: W alone in the fourth place still
    // gives one component.
    EXPECT_EQ(type(Swizzle({Swizzle::None, Swizzle::None, Swizzle::None, Swizzle::W}, &v4)), nShaderBlock::Float);

    const Build::Selectors xyz1{Build::X, Build::Y, Build::Z, Build::One};
    EXPECT_EQ(type(Build(xyz1, {&v3, &v3, &v3})), nShaderBlock::Vector4);
    // Z has no third input here, so counting stops at two components and the One after it adds
    // nothing. With the first input missing, as among the misfits, no component is left and the
    // type is Undefined.
    EXPECT_EQ(type(Build(xyz1, {&v3, &v3})), nShaderBlock::Vector2);

    const nShaderBlock::ValueType misfits[] = {
        type(nMulOperatorShaderBlock(&m3, &m3)),      type(nMulOperatorShaderBlock(&f, &v3)),
        type(nMulOperatorShaderBlock(&m3, &v4)),      type(nMulOperatorShaderBlock(&v3)),
        type(nMixOperatorShaderBlock(&v3, &v3, &v3)), type(nAddOperatorShaderBlock(&v3, &v4)),
        type(Swizzle({Swizzle::X}, &broken)),         type(Build(xyz1, {nullptr, &v3, &v3})),
        type(Build(xyz1, {&v3, &broken, &v3})),
    };
    // The loop variable must stay a reference, because its address gives the index that a failure
    // prints.
    for (const auto& misfit : misfits)
        EXPECT_EQ(misfit, nShaderBlock::Undefined) << &misfit - misfits;
}

TEST(ShaderBlock, WiringThatDoesNotFitChangesNothing)
{
    nGeometryNormalShaderBlock normal;
    nTextureShaderBlock texture(nullptr);
    nAddOperatorShaderBlock add;

    EXPECT_TRUE(add.SetInput(0, &normal));
    // A refused block leaves the earlier connection in place, while the null further down is
    // accepted and clears it.
    EXPECT_FALSE(add.SetInput(0, &texture));
    EXPECT_FALSE(add.SetInput(2, &normal));
    EXPECT_EQ(Formula(&add), "Add(Nrm -)");
    EXPECT_EQ(add.GetInputPin(2), nullptr);
    EXPECT_TRUE(add.SetInput(0, nullptr));
    EXPECT_EQ(Formula(&add), "Add(- -)");
}

class MaterialTranslation : public EngineTest {
protected:
    // The tests go on changing a stage through the returned reference after Update, even once
    // further stages are added, and expect the next translation to show it.
    nTextureStage& Stage(Channel channel, std::uint8_t uv_set = 0)
    {
        nTextureStage& stage = AddStage(material, channel, nTexture::New(engine));
        stage.texture->source = "a.tga";
        stage.uv_set = uv_set;
        material.Update();
        return stage;
    }

    std::string Translated(Sink sink) { return Formula(AsShaderMap(material)->GetSink(sink)); }

    nMaterial material{engine};
};

TEST_F(MaterialTranslation, DiffuseLayersVertexColorDecalAndLightMap)
{
    material.render_word = nMaterial::VertexColor;
    EXPECT_EQ(Translated(Sink::Diffuse), "Mul(MatParm0 Bld2341(VtxClr VtxClr VtxClr -))");
    // A blend layer takes the vertex color as its weight, so it no longer multiplies the
    // material's color. Until a diffuse stage gives it something to blend with, only the parameter
    // remains.
    Stage(Channel::BlendRGB, 1);
    EXPECT_EQ(Translated(Sink::Diffuse), "MatParm0");
    Stage(Channel::Diffuse).wrap_v = false;
    // The letters after Spl2d are the wrapping in u and v, so TF comes from the wrap_v set just
    // above. In Swz, 1 to 4 pick x to w and 0 picks nothing.
    const std::string blend = "Mix(Spl2dTT(Tex UV1) Spl2dTF(Tex UV0) Swz1000(VtxClr))";
    EXPECT_EQ(Translated(Sink::Diffuse), blend);

    nTextureStage& decal = Stage(Channel::Decal, 2);
    Stage(Channel::Light, 1);
    EXPECT_EQ(Translated(Sink::Diffuse),
              "Mul(Mix(Spl2dTT(Tex UV2) " + blend + " Swz4000(Spl2dTT(Tex UV2))) Spl2dTT(Tex UV1))");
    decal.active = false;
    EXPECT_EQ(Translated(Sink::Diffuse), "Mul(" + blend + " Spl2dTT(Tex UV1))");
}

TEST_F(MaterialTranslation, OtherChannelsFeedTheirOwnSinks)
{
    Stage(Channel::Normal);
    Stage(Channel::Opacity);
    Stage(Channel::Glossiness).uv_source = nMaterial::UVSource::FrontMap;
    EXPECT_EQ(Translated(Sink::Opacity), "Swz4000(Spl2dTT(Tex UV0))");
    EXPECT_EQ(Translated(Sink::Glossiness), "Swz1000(Spl2dTT(Tex -))");
    EXPECT_EQ(Translated(Sink::Normal), "Nrmz(CToV(Swz1230(Spl2dTT(Tex UV0))))");
    material.render_word = nMaterial::NormalMapTangent;
    EXPECT_EQ(Translated(Sink::Normal), "Nrmz(Mul(TngFrm CToV(Swz1230(Spl2dTT(Tex UV0)))))");

    nTextureStage& reflection = Stage(Channel::Reflection);
    reflection.uv_source = nMaterial::UVSource::LSNormal;
    const std::string texel = "Spl2dTT(Tex Swz1200(VToC(Mul(NormalMatrix Nrm))))";
    // Joining both sinks' texts shows that the reflection is in one of them only: added to
    // Constant, or multiplied into Diffuse.
    EXPECT_EQ(Translated(Sink::Constant) + Translated(Sink::Diffuse), "Add(MatParm2 " + texel + ")MatParm0");
    reflection.op = nMaterial::Operator::Multiply;
    EXPECT_EQ(Translated(Sink::Constant) + Translated(Sink::Diffuse), "MatParm2Mul(MatParm0 " + texel + ")");
}

TEST_F(MaterialTranslation, ASharedBlockIsWrittenAsOneEntryAndABranchForEachUse)
{
    Stage(Channel::Decal).uv_source = nMaterial::UVSource::FrontMap;
    const auto entry = [](const std::string& type, const std::string& parameters = "") {
        return "<Entry=<Type=\"" + type + "\"><Pos=<X=0.0><Y=0.0>><Param" + (parameters.empty() ? "" : "=") +
               parameters + ">>";
    };
    const auto parameter = [&](const std::string& id) { return entry("Material Parameter", "<Param=" + id + ">"); };
    const std::string sampler = "<Block=<Index=2><Input=<Block=<Index=3>><None>>>";
    // Entries are numbered as they are first met, sink by sink and each block before its inputs:
    // normal 0, Mix 1, sampler 2, texture 3, parameter 4, swizzle 5. The swizzle's sampler is
    // already entry 2, so it adds a branch but no entry, and Specular goes on with 6.
    const NmlText expected("<ShaderMap=<Pos=<X=0.0><Y=0.0>><Map=" + entry("Geometry Normal") + entry("Mix") +
                           entry("Sampler 2D", "<WrapU=1><WrapV=1>") + entry("Texture", "<Texture=\"a.tga\">") +
                           parameter("0") + entry("Swizzle", "<Swizzle=\"wnnn\">") + parameter("1") + parameter("4") +
                           parameter("2") + parameter("5") +
                           "><Normal=<Block=<Index=0>>>"
                           "<Diffuse=<Block=<Index=1><Input=" +
                           sampler + "<Block=<Index=4>><Block=<Index=5><Input=" + sampler +
                           ">>>>>"
                           "<Specular=<Block=<Index=6>>><Glossiness=<Block=<Index=7>>><Constant=<Block=<Index=8>>>"
                           "<Opacity=<Block=<Index=9>>>>");

    EXPECT_EQ(Describe(*WrittenTag(*AsShaderMap(material))), Describe(expected.Root()));
}

} // namespace
