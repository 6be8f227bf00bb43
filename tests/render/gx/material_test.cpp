/*
 * Draws single quads with different materials and compares the resulting colour with one computed
 * here in floating point. MakeQuad builds the geometry with its flags and texture stages, Look
 * puts it alone before the camera, and Of, Mix and Rounded work out the expected value. The
 * fixture supplies a backdrop, an ambient light and a lamp, which some tests replace with their
 * own.
 */
#include "engine/resource/texture.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/nml_text.h"
#include "support/render/render_test.h"
#include "texture/tpl.h"

namespace {

using Channel = nMaterial::Channel;

// The diffuse texel is nearly transparent, yet no recipe expects this to show. Coverage comes from
// the opacity texel and the object's alpha.
constexpr GXColor diffuse_texel{200, 120, 40, 10}, blend_texel{20, 240, 160, 255}, decal_texel{0, 60, 255, 64};
constexpr GXColor light_texel{255, 128, 64, 255}, opacity_texel{9, 9, 9, 128};
constexpr nColor backdrop{0.2f, 0.4f, 0.6f};
constexpr nColor plain{0.8f, 0.5f, 1.0f};
/// What (0.5, 0.25, 1) becomes in RGB565.
constexpr nColor vertex_color{15 / 31.0f, 15 / 63.0f, 1};
constexpr nColor ambient_light{0.1f, 0.2f, 0.3f};
/// The ambient light, and a lamp of (1, 0.8, 0.4) that shines at 60 degrees.
constexpr nColor light{0.6f, 0.6f, 0.5f};
constexpr nColor fog{1, 0, 0};

nColor Of(GXColor texel)
{
    return nColor(texel.r, texel.g, texel.b, texel.a) * (1 / 255.0f);
}

nColor Mix(const nColor& from, const nColor& to, float t)
{
    return from * (1 - t) + to * t;
}

GXColor Rounded(const nColor& color)
{
    // Sums can pass 1: the additive recipe reaches 0.6 + 0.5 = 1.1 in blue. Without the limit the
    // byte would wrap round to a dark value.
    const auto byte = [](float value) { return static_cast<std::uint8_t>(std::lround(255 * std::min(value, 1.0f))); };
    return {byte(color.r), byte(color.g), byte(color.b), 255};
}

class MaterialTest : public RenderTest {
protected:
    MaterialTest()
    {
        background = backdrop;
        ambient = ambient_light;
        // Twice this colour is (1, 0.8, 0.4), and the cosine of 60 degrees halves it again. With
        // the ambient light that makes (0.6, 0.6, 0.5), the constant named light.
        nLight& lamp = AddLight(nLight::Type::Parallel, {0.5f, 0.4f, 0.2f});
        lamp.diffuse_intensity = 2;
        lamp.SetRotation({0, nMath::pi / 3, 0});
    }

    nGeometry* MakeQuad(nMaterial::RenderWord flags, const std::vector<Channel>& channels = {})
    {
        // Looking up a channel without an entry throws, so a new channel needs a texel here.
        const std::map<Channel, GXColor> texels = {{Channel::Diffuse, diffuse_texel}, {Channel::BlendRGB, blend_texel},
                                                   {Channel::Decal, decal_texel},     {Channel::Light, light_texel},
                                                   {Channel::Opacity, opacity_texel}, {Channel::Specular, {}}};
        nGeometry* quad = MakeGeometry(engine, QuadMesh());
        // In RGB565 the fractions are dropped: 0.5 x 31 = 15.5 and 0.25 x 63 = 15.75 both become
        // 15, as vertex_color expects.
        quad->colors.assign(4, {0.5f, 0.25f, 1});
        nMaterial& material = *quad->materials[0];
        material.render_word = flags;
        material.diffuse = plain;
        for (const Channel channel : channels)
            AddStage(material, channel, SolidTexture(texels.at(channel)));
        return quad;
    }

    /// The colour of one quad, alone before the camera.
    GXColor Look(nGeometry* quad, float alpha = 1)
    {
        objects.clear();
        AddObject(quad, {0, 0, 4}).alpha = alpha;
        return CentreOf(Shoot());
    }
};

TEST_F(MaterialTest, DrawsEachRecipe)
{
    using enum nMaterial::RenderFlag;
    using enum nMaterial::Channel;
    const nColor diffuse = Of(diffuse_texel);
    // The vertex colour is the share of the BlendRGB texel, channel by channel. Red is 20 x 15/31
    // + 200 x 16/31, about 113, while blue, with a share of 1, is the blend texel's 160.
    const nColor blended = Of(blend_texel) * vertex_color + diffuse * (nColor::White - vertex_color);
    const float cover = Of(opacity_texel).a;
    const struct {
        const char* name;
        nMaterial::RenderWord flags;
        // The order of the stages must not matter. The row "everything" lists them back to front,
        // and its expected colour still applies blend, decal, light map and opacity in that
        // sequence.
        std::vector<Channel> channels;
        // Multiplies the opacity texel: 0.5 x 128/255 is about a quarter. Without an opacity stage
        // or a blending flag 0.5 has no effect, but at 0.05 the object is not drawn at all.
        float alpha;
        // A Diffuse texel replaces the material's own colour, so plain is absent from the rows
        // that have one. On a lit, textured quad the vertex colour, decal and light map are
        // ignored too.
        nColor expected;
    } recipes[] = {
        {"unlit", Shadeless, {}, 1, plain},
        {"lit", 0, {Specular}, 1, plain * light},
        {"lit vertex colour", VertexColor, {}, 1, plain * vertex_color * light},
        {"texture", Shadeless, {Diffuse}, 1, diffuse},
        {"texture and vertex colour", Shadeless | VertexColor, {Diffuse}, 1, diffuse * vertex_color},
        {"lit texture, no ramp", VertexColor, {Diffuse, Decal, Light}, 1, diffuse * light},
        {"vertex-colour blend", Shadeless | VertexColor, {Diffuse, BlendRGB}, 1, blended},
        {"blend without vertex colour", Shadeless, {Diffuse, BlendRGB}, 1, diffuse},
        {"decal over lit", 0, {Decal}, 1, Mix(plain * light, Of(decal_texel), Of(decal_texel).a)},
        {"light map", Shadeless, {Diffuse, Light}, 1, diffuse * Of(light_texel)},
        {"opacity", Shadeless, {Opacity}, 0.5f, Mix(backdrop, plain, cover / 2)},
        {"lit opacity", 0, {Diffuse, Opacity}, 1, Mix(backdrop, diffuse * light, cover)},
        {"everything",
         Shadeless | VertexColor,
         {Opacity, Light, Decal, BlendRGB, Diffuse},
         1,
         Mix(backdrop, Mix(blended, Of(decal_texel), Of(decal_texel).a) * Of(light_texel), cover)},
        {"additive", Shadeless | Additive, {}, 0.5f, backdrop + plain * 0.5f},
        {"subtractive is plain blending", Shadeless | Subtractive, {}, 0.5f, Mix(backdrop, plain, 0.5f)},
        {"opaque ignores alpha", Shadeless, {}, 0.5f, plain},
        {"too faint to draw", Shadeless, {}, 0.05f, backdrop},
    };
    for (const auto& recipe : recipes)
        EXPECT_THAT(Look(MakeQuad(recipe.flags, recipe.channels), recipe.alpha), LooksLike(Rounded(recipe.expected)))
            << recipe.name;
}

TEST_F(MaterialTest, TheAlphaTestKeepsOnlyWhatIsAboveItsThreshold)
{
    nGeometry* quad = MakeQuad(nMaterial::Shadeless);
    quad->materials[0]->alpha_threshold = 0.5f;
    // This alpha equals the threshold and is rejected. The next one lies just above it and shows
    // the quad in full, as the material does not blend.
    EXPECT_THAT(Look(quad, 127.5f / 255), LooksLike(Rounded(backdrop)));
    EXPECT_THAT(Look(quad, 128.5f / 255), LooksLike(Rounded(plain)));

    nGeometry* cut_out = MakeQuad(nMaterial::Shadeless, {Channel::Opacity});
    // The opacity texel's 128 falls just short of 128.5, so the quad vanishes instead of being
    // half visible.
    cut_out->materials[0]->alpha_threshold = 128.5f / 255;
    EXPECT_THAT(Look(cut_out), LooksLike(Rounded(backdrop)));
}

TEST_F(MaterialTest, TheToonRampIsLookedUpByRedAndGreenAndNeverWraps)
{
    // The ramp is optional: without its file the call succeeds and lit textures are shaded
    // plainly, as in the recipe "lit texture, no ramp".
    EXPECT_TRUE(renderer.LoadWiiExtras());
    EXPECT_EQ(renderer.toon_texture, nullptr);
    engine.DeleteResources();

    TplImage ramp = PaintTplImage(16, 16, [](unsigned x, unsigned y) {
        return GXColor{static_cast<std::uint8_t>(x < 8 ? 50 : 255), static_cast<std::uint8_t>(y < 8 ? 100 : 255), 128,
                       0};
    });
    // With repetition in force a light of exactly 1 would come round to the first column. The
    // expected 255 therefore requires the renderer to clamp the lookup itself.
    ramp.wrap = GX_REPEAT;
    files.Put("toon.tga", TplFile({ramp}));
    renderer.LoadWiiExtras();

    nGeometry* quad = MakeQuad(0, {Channel::Diffuse});
    // Without lamps the ambient light alone picks the texel. Red 1 falls in the right half (255)
    // and green 0.2 in the upper half (100); then red 0 gives 50 and green 0.7 gives 255.
    lights.clear();
    ambient = {1, 0.2f, 0};
    EXPECT_THAT(Look(quad), LooksLike(Rounded(Of(diffuse_texel) * Of({255, 100, 128}))));
    ambient = {0, 0.7f, 0};
    EXPECT_THAT(Look(quad), LooksLike(Rounded(Of(diffuse_texel) * Of({50, 255, 128}))));
}

TEST_F(MaterialTest, LightsAddUpInViewSpaceOnTopOfTheMaterialsOwnGlow)
{
    // The camera looks along +x at a stretched quad.
    const nVector turned{0, nMath::pi / 2, 0};
    camera.SetRotation(turned);
    camera.SetPosition({0, 0, 7});
    nGeometry* quad = MakeQuad(0);
    quad->materials[0]->ambient = {1, 0.5f, 0};
    quad->materials[0]->self_illumination = {0, 0, 0.25f};
    nObject& object = AddObject(quad, {4, 0, 7});
    object.SetRotation(turned);
    // The uneven scale must not change the brightness, so the normal has to end up at unit length.
    object.SetScale({1, 2, 5});

    lights.clear();
    // Seen from the quad this light is at (-30, 40, 0), 50 away, and the quad faces -x, so the
    // cosine is 30/50 = 0.6.
    AddLight(nLight::Type::Point, {0.5f, 0, 0}).SetPosition({-26, 40, 7});
    // Stands behind the quad and must add nothing.
    AddLight(nLight::Type::Point, {1, 1, 1}).SetPosition({50, 0, 7});
    // Seen from the quad it is at (-80, 0, 60), 100 away, which gives 0.8. Neither the distance
    // nor a cone weakens the expected light.
    AddLight(nLight::Type::Spot, {0, 0.5f, 0}).SetPosition({-76, 0, 67});
    EXPECT_THAT(CentreOf(Shoot()), LooksLike(Rounded(plain * nColor(0.1f + 0.5f * 0.6f, 0.1f + 0.5f * 0.8f, 0.25f))));

    // Without a scene to ask the last lights stay, but not one that is gone.
    renderer.property_callback = nullptr;
    // Takes away the red light: its 0.3 is gone, leaving the ambient 0.1, while the spot's 0.4 of
    // green stays.
    lights.pop_front();
    EXPECT_THAT(CentreOf(Shoot()), LooksLike(Rounded(plain * nColor(0.1f, 0.5f, 0.25f))));
}

TEST_F(MaterialTest, FogIsClampedToTheViewAndSparesNoFogMaterialsAndOverlays)
{
    camera.z_near = 0.4f;
    camera.z_far = 8.6f;
    // The range asked for is far wider than the view and gets pulled in to it. The expected 3.5 /
    // 8 is where depth 4 lies between 0.5 and 8.5; unclamped, the share would be about 0.04.
    renderer.SetFog(true, &fog, 0.01f, 100);
    AddObject(MakeQuad(nMaterial::Shadeless | nMaterial::NoFog), {1, 0, 5});
    AddObject(MakeQuad(nMaterial::Shadeless), {0, 0, 4});
    DrawObjects();
    // These corners are in screen units from -1 to 1, so the triangle fills the top left corner.
    // Without colours it is white, and fog must not tint it.
    const nVector corners[] = {{-1, 1, 0}, {-0.5f, 1, 0}, {-1, 0.5f, 0}};
    renderer.Triangle3D(corners, nullptr, nullptr, nullptr, 0);

    const console::TvPicture picture = Show();
    EXPECT_THAT(CentreOf(picture), LooksLike(Rounded(Mix(plain, fog, 3.5f / 8))));
    // The quad without fog has its centre near column 474, and this pixel is clear of the nearer
    // quad, which ends at about 416.
    EXPECT_THAT(picture.At(475, 228), LooksLike(Rounded(plain)));
    EXPECT_THAT(picture.At(10, 10), LooksLike({255, 255, 255}));
}

TEST_F(MaterialTest, AStageTextureFromAFileIsDrawnAndOneThatIsMissingIsYellow)
{
    files.Put("art/blue.tga", SolidTplFile({0, 0, 255, 255}, 8, 8));
    const struct {
        const char* file;
        GXColor expected;
        bool warns;
    } cases[] = {{"art/blue.tga", {0, 0, 255, 255}, false}, {"art/missing.tga", {255, 255, 0, 255}, true}};
    for (const auto& c : cases) {
        // A new capture for each case, so that one case's warning cannot count for another.
        const LogCapture log;
        nGeometry* quad = MakeQuad(0);
        // The text sets Shadeless in place of MakeQuad's 0, so the texture's colour arrives unlit.
        ASSERT_TRUE(ReadFromText(*quad->materials[0], std::string("<Material=<RenderMask=<Shadeless>>") +
                                                          "<TextureStage=<Index=0><Active><Texture=\"" + c.file +
                                                          "\">>>"));
        EXPECT_THAT(Look(quad), LooksLike(c.expected)) << c.file;
        EXPECT_EQ(log.Contains(std::string("Uploading default texture in place of '") + c.file + "'."), c.warns)
            << log.GetText();
    }
}

TEST_F(MaterialTest, TextureCoordinatesComeFromTheirSourceThroughTheMatrix)
{
    // Red tells the column and green the row, in eighths.
    TplImage chart = PaintTplImage(64, 64, [](unsigned x, unsigned y) {
        return GXColor{static_cast<std::uint8_t>(x / 8 * 10), static_cast<std::uint8_t>(y / 8 * 10), 0, 255};
    });
    chart.wrap = GX_REPEAT;
    nTexture* texture = LoadTpl(TplFile({chart}));

    using Source = nMaterial::UVSource;
    const nMatrix4 shift = nMatrix4::TranslationMatrix({0.19f, 0.32f, 0});
    const nMatrix4 z_to_s = nMatrix4::FromStored({0, 0, -0.45f, 0, 0, 0, 0, 0.7f, 0, 0, 1, 0, 0, 0, 0, 1});
    // At the centre UVMap gives (0.5, 0.5), shifted to (0.69, 0.82): times 8 that is column 5 and
    // row 6, so {50, 60}. Set 2 wraps to (0.3, 0.93), column 2 and row 7. FrontMap is (0, 0)
    // there, leaving the shift alone. The normal's z of -1 becomes 0.45 through the matrix. The
    // unknown source 9 is treated as UVMap.
    const std::tuple<Source, std::uint8_t, nMatrix4, GXColor> cases[] = {
        {Source::UVMap, 0, shift, {50, 60}},    {Source::UVMap, 2, {}, {20, 70}},
        {Source::FrontMap, 0, shift, {10, 20}}, {Source::LSNormal, 0, z_to_s, {30, 50}},
        {Source{9}, 2, {}, {20, 70}},
    };
    for (const auto& [source, uv_set, matrix, expected] : cases) {
        nGeometry* quad = MakeQuad(nMaterial::Shadeless);
        quad->uv_sets[2].assign(4, {64.3f, -0.07f}); // Beyond 16 bits, where it wraps.
        nMaterial::TextureStage& stage = AddStage(*quad->materials[0], Channel::Diffuse, texture);
        std::tie(stage.uv_source, stage.uv_set, stage.uv_matrix) = std::tie(source, uv_set, matrix);
        // The plus sign turns the byte into an int, so that it prints as a number and not as a
        // character.
        EXPECT_THAT(Look(quad), LooksLike(expected)) << "source " << static_cast<int>(source) << ", set " << +uv_set;
    }
}

} // namespace
