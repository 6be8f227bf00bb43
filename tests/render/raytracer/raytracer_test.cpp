/*
 * Checks the software ray tracer, from single rays to whole pictures, mostly against values that
 * can be worked out by hand. Tests build a small scene through the fixture, commit it together
 * with the configuration, and then read one ray, one shadow feeler or a traced picture. Where no
 * simple value exists, the result is compared with a second route to the same answer: a brute
 * force search, a plain frame, a fixed-function material or a mesh posed by hand. The last test
 * runs under the console renderer, where meshes and texels may no longer be in memory.
 */
#include "foundation/system/rand.h"
#include "render/raytracer/posed_geometry.h"
#include "render/shader_map/material_translation.h"
#include "render/shader_map/shader_blocks.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/math_checks.h"
#include "support/foundation/random_shapes.h"
#include "support/picture/picture_files.h"
#include "support/render/render_test.h"
#include "support/render/tracing_scene.h"

namespace {

using Channel = nMaterial::Channel;

constexpr nVector ahead{0, 0, 1};
// Half a turn about y. Quads face the viewer at the origin when they stand ahead of it, so one
// that stands behind needs this turn to show its front.
constexpr nVector about_turn{0, nMath::pi, 0};

/// The largest difference in red, green or blue; 256 for pictures that are empty or differ in size.
int Difference(const nPicture& a, const nPicture& b)
{
    // Equal widths and equal byte counts also mean equal heights, as long as both pictures use the
    // same four-byte format. 256 is more than two bytes can differ by, so it exceeds any real
    // difference.
    if (!a.isValid() || a.GetWidth() != b.GetWidth() || a.GetData().size() != b.GetData().size())
        return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.GetData().size(); ++i)
        worst = std::max(worst, i % 4 == 3 ? 0 : std::abs(a.GetData()[i] - b.GetData()[i]));
    return worst;
}

class Raytracer : public ConsoleTest, public TracingScene {
protected:
    /// The colour along a ray from the origin, without its alpha.
    nVector Look(const nVector& direction = ahead)
    {
        // Committing on every call lets a test change the scene or the configuration between two
        // looks without further steps.
        EXPECT_TRUE(Commit());
        nColor color;
        tracer.PrimaryRay({{}, direction}, color);
        return {color.r, color.g, color.b};
    }

    // Sends a feeler from the origin towards a light at `distance`. The result is the share of
    // light that arrives: 1 when nothing is in the way, 0 behind an opaque surface. `depth` limits
    // how many surfaces may dim it.
    float Feel(float distance = 10, int depth = 32)
    {
        EXPECT_TRUE(Commit());
        return tracer.ShadowFeel({}, ahead, distance, depth);
    }

    /// 2 x 2 texels, row by row.
    nTexture* Texture(const std::array<nPixel, 4>& texels)
    {
        nTexture* texture = nTexture::New(engine);
        texture->AllocAs(2, 2, nPixelFormat::RGBA8);
        // Index i goes to column i % 2 and row i / 2, so the order is top left, top right, bottom
        // left, bottom right. Entries that the caller leaves out are transparent black.
        for (unsigned i = 0; i < texels.size(); ++i)
            texture->SetPixel(i % 2, i / 2, texels[i]);
        return texture;
    }

    nTexture* Solid(nPixel color) { return Texture({color, color, color, color}); }
    /// Between 0 and 0.5, red is 2 u and green is 2 v.
    nTexture* Ramp() { return Texture({{{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 0, 255}}}); }

    nTextureStage& Stage(const nMObject& object, Channel channel, nTexture* texture)
    {
        nTextureStage& stage = AddStage(MaterialOf(object), channel, texture);
        // The material is updated after the stage has been added, so that it takes the new stage
        // into account. The stage is returned for tests that go on to change its source, matrix or
        // wrapping.
        MaterialOf(object).Update();
        return stage;
    }

    /// A room with a red and a green wall, a mirror ball, a glass ball and a box.
    void BuildRoom()
    {
        constexpr float quarter = nMath::pi / 2;
        // The walls stand 4 apart but are 4.01 wide, so they overlap slightly at the edges and no
        // ray slips out through a seam.
        Add(QuadMesh(4.01f), {0, 0, 10});
        Add(QuadMesh(4.01f), {0, -2, 8}, {quarter, 0, 0});
        Add(QuadMesh(4.01f), {0, 2, 8}, {-quarter, 0, 0});
        MaterialOf(Add(QuadMesh(4.01f), {-2, 0, 8}, {0, -quarter, 0})).diffuse = {0.9f, 0.1f, 0.1f};
        MaterialOf(Add(QuadMesh(4.01f), {2, 0, 8}, {0, quarter, 0})).diffuse = {0.1f, 0.9f, 0.1f};
        Stage(Add(BoxMesh({1, 2, 1}), {0.8f, -1, 8.8f}, {0, 0.5f, 0}), Channel::Diffuse, Ramp());

        nMaterial& mirror = MaterialOf(Add(SphereMesh(0.8f, 24), {-0.9f, -1.2f, 8.3f}));
        mirror.render_word |= nMaterial::Smoothing;
        mirror.diffuse = {0.05f, 0.05f, 0.05f};
        mirror.reflection = 0.9f;
        nMaterial& glass = MaterialOf(Add(SphereMesh(0.5f, 24), {0.6f, -1.5f, 6.9f}));
        glass.render_word |= nMaterial::Smoothing;
        glass.diffuse = nColor::Blue;
        glass.opacity = 0.4f;
        glass.ior = 1.1f;

        nMLight& lamp = AddLight(nLight::Type::Point, {-0.3f, 1.2f, 6.8f});
        lamp.diffuse_intensity = 0.8f;
        lamp.specular_intensity = 0.4f;
    }
};

/// The distance to the front of a triangle, or -1.
float HitTriangle(const nVector& origin, const nVector& direction, const nVector& a, const nVector& b, const nVector& c)
{
    // The plane is met at t, and the point lies inside if it is on the inner side of all three
    // edges. A direction parallel to the plane divides by zero, but the test for a negative dot
    // product comes first in the result and turns that case into -1, as it does for back faces.
    const nVector normal = (b - a).Cross(c - a);
    const float t = (a - origin).Dot(normal) / direction.Dot(normal);
    const nVector p = origin + direction * t;
    const auto inside = [&](const nVector& from, const nVector& to) {
        return (to - from).Cross(p - from).Dot(normal) >= 0;
    };
    return direction.Dot(normal) < 0 && t > 0 && inside(a, b) && inside(b, c) && inside(c, a) ? t : -1;
}

// Serves as the reference for the hierarchy: it tries every polygon of every object in world space
// and keeps the nearest hit.
nSceneBIHTrace TraceByBruteForce(const nScene& scene, const nVector& origin, const nVector& direction)
{
    nSceneBIHTrace nearest;
    for (nMObject* object : scene.GetObjects()) {
        const nGeometry& mesh = *object->GetGeometry();
        const nMatrix4 world = object->GetMatrix();
        for (const nPolygon& polygon : mesh.polygons) {
            const auto corner = [&](unsigned i) { return mesh.GetCorner(polygon, i) * world; };
            // A polygon is split into a fan around its first corner; four corners give the
            // triangles (0, 1, 2) and (0, 2, 3). All of them report the index of the polygon they
            // came from.
            for (unsigned i = 2; i < polygon.binding_count; ++i) {
                const float t = HitTriangle(origin, direction, corner(0), corner(i - 1), corner(i));
                if (t > 0 && (!nearest.hit || t < nearest.best)) {
                    nearest.hit = true;
                    nearest.best = t;
                    nearest.item = object;
                    nearest.polygon = static_cast<int>(&polygon - mesh.polygons.data());
                }
            }
        }
    }
    return nearest;
}

TEST_F(Raytracer, HierarchyAgreesWithBruteForceOnTransformedInstances)
{
    RandomShapes random;
    nGeometry* shapes[] = {MakeGeometry(engine, BoxMesh()), MakeGeometry(engine, SphereMesh(1, 3))};
    for (int i = 0; i < 40; ++i) {
        // Forty objects share two geometries, so a hit has to name the right object as well as the
        // right polygon. The scale differs per axis, which means that a distance measured in an
        // object's own space is not the distance in the world.
        nMObject& object = *scene.AddObject("object", shapes[i % 2]);
        object.SetPosition(random.Vector(-6, 6));
        object.SetRotation(random.Vector(-3, 3));
        object.SetScale(random.Vector(0.5f, 2.5f));
    }
    nSceneBIH hierarchy;
    ASSERT_TRUE(hierarchy.SetScene(&scene, false));

    int hits = 0;
    for (int i = 0; i < 500; ++i) {
        const nVector origin = random.Vector(-7, 7), direction = random.Direction();
        const nSceneBIHTrace expected = TraceByBruteForce(scene, origin, direction);
        nSceneBIHTrace trace;
        hierarchy.RaytraceScene(trace, origin, direction);
        ASSERT_EQ(std::tie(trace.hit, trace.item, trace.polygon),
                  std::tie(expected.hit, expected.item, expected.polygon));
        ASSERT_NEAR(trace.best, expected.best, 1e-3f);
        hits += trace.hit;
    }
    // Rays that miss agree trivially, so the comparison means something only if a fair number of
    // the 500 hit.
    EXPECT_GT(hits, 100);
}

TEST_F(Raytracer, MatteSurfacesFollowTheCosineAndTheSquareOfTheIntensity)
{
    // The components lie above, within and below the displayable range: 1.5 is cut to 255, 0.5
    // becomes 127 and -1 becomes 0.
    scene.background_color = {1.5f, 0.5f, -1};
    nMObject& wall = Add(QuadMesh(), {0, 0, 10});
    nMLight& sun = AddLight(nLight::Type::Parallel);
    sun.diffuse_intensity = 0.5f;
    // The size of the wall must not change its brightness, which it would if scaled normals were
    // used without being brought back to unit length. An intensity of 0.5 counts as its square,
    // 0.25, and 0.25 * 255 gives 63.
    for (const float scale : {1.0f, 2.0f}) {
        wall.SetScale({scale, scale, scale});
        const nPicture picture = Shoot(4, 4);
        EXPECT_EQ(picture.GetPixel(2, 2), (nPixel{63, 63, 63, 255}));
        EXPECT_EQ(picture.GetPixel(1, 1), (nPixel{255, 127, 0, 255}));
    }
    sun.diffuse_intensity = 1;
    // At 60 degrees to the wall's normal the cosine is 0.5, and the intensity of 1 leaves it
    // unchanged.
    sun.SetRotation({0, nMath::pi / 3, 0});
    EXPECT_TRUE(Near(Look(), {0.5f, 0.5f, 0.5f}));
}

TEST_F(Raytracer, TheCameraSpansItsReferenceAxis)
{
    scene.GetCurrentCamera()->zoom = 1;
    // The target is seen at slopes x / z = 0.5 and y / z = 0.25. With the vertical axis as
    // reference, a slope of 1 is half the height, 8 pixels: 16 + 4 = 20 and 8 - 2 = 6. With the
    // horizontal axis it is 16 pixels: 16 + 8 = 24 and 8 - 4 = 4.
    MaterialOf(Add(QuadMesh(0.1f), {1, 0.5f, 2})).self_illumination = nColor::White;
    EXPECT_EQ(Shoot(32, 16).GetPixel(20, 6).r, 255);
    scene.GetCurrentCamera()->aspect_reference_vertical = false;
    EXPECT_EQ(Shoot(32, 16).GetPixel(24, 4).r, 255);
}

TEST_F(Raytracer, FeelersAreDimmedByEachSurfaceBeforeTheLight)
{
    nMObject& first = Add(QuadMesh(), {0, 0, 2});
    EXPECT_EQ(Feel(), 0);
    EXPECT_EQ(Feel(1.9f), 1);
    EXPECT_EQ(Feel(10, 0), 1);

    MaterialOf(first).opacity = 0.5f;
    // An alpha of 51 is an opacity of 0.2, so 0.8 of the light passes. Behind the half-opaque
    // first quad that leaves 0.5 * 0.8 = 0.4, while a depth of 1 counts the first quad alone.
    Stage(Add(QuadMesh(), {0, 0, 4}), Channel::Opacity, Solid({0, 0, 0, 51}));
    EXPECT_NEAR(Feel(), 0.4f, 1e-2f);
    EXPECT_EQ(Feel(10, 1), 0.5f);
    EXPECT_EQ(Feel(2.0005f), 0.5f) << "what lies behind the light casts no shadow";
    // Without transparent shadows a half-opaque surface blocks the light completely, though still
    // only if it stands before the light.
    configuration.transparent_shadows = false;
    EXPECT_EQ(Feel(3), 0);
    EXPECT_EQ(Feel(1.9f), 1);
}

TEST_F(Raytracer, ShadowsComeFromProxiesAndOnlyFromVisibleCasters)
{
    // The wall is kept from casting, which leaves the blocker as the only caster and allows the
    // case of a scene without any.
    Add(QuadMesh(), {0, 0, 10}).GetGeometry()->shadow_null = true;
    AddLight(nLight::Type::Point, {0, 0, -5});
    // Turned about, the blocker shows its front to a feeler that runs from the wall back to the
    // light.
    nMObject& blocker = Add(QuadMesh(), {0, 0, -2}, about_turn);
    nGeometry& geometry = *blocker.GetGeometry();
    EXPECT_EQ(Look().x, 0);

    // The proxy stands 3 units aside, so the centre is lit although the visible mesh is still in
    // the way.
    geometry.shadow_proxy = MakeGeometry(engine, QuadMesh().Moved({3, 0, 0}));
    EXPECT_EQ(Look().x, 1);
    geometry.shadow_proxy = nullptr;
    geometry.shadow_null = true;
    EXPECT_EQ(Look().x, 1) << "a scene without casters keeps its lights";
    geometry.shadow_null = false;
    blocker.alpha = 0;
    EXPECT_EQ(Look().x, 1);
    blocker.alpha = 1;
    blocker.Activate(false);
    EXPECT_EQ(Look().x, 1);
}

TEST_F(Raytracer, FacingMirrorsStopAtTheBudget)
{
    for (const float z : {2.0f, -2.0f}) {
        nMaterial& mirror = MaterialOf(Add(QuadMesh(), {0, 0, z}));
        // Neither mirror is turned, so the one behind the origin shows its back and reflects only
        // because it is double-sided.
        mirror.render_word |= nMaterial::DoubleSided;
        mirror.self_illumination = nColor::Red;
        mirror.reflection = 0.5f;
    }
    // Three bounces are allowed after the first hit, each worth half of the one before. Without a
    // budget the series would go on towards 2.
    configuration.reflection_budget = 3;
    EXPECT_TRUE(Near(Look(), {1 + 0.5f + 0.25f + 0.125f, 0, 0}));
    configuration.reflections = false;
    EXPECT_TRUE(Near(Look(), {1, 0, 0}));
}

TEST_F(Raytracer, TransmissionBlendsAddsAndBends)
{
    scene.background_color = nColor::Blue;
    nMObject& pane = Add(QuadMesh(10), {0, 0, 1});
    nMaterial& glass = MaterialOf(pane);
    glass.self_illumination = nColor::Red;
    // Opacity and object alpha multiply, so the pane covers 0.25 and lets 0.75 of the blue
    // through. Additive blending keeps the red at 0.25 but no longer takes anything from the
    // background.
    glass.opacity = pane.alpha = 0.5f;
    EXPECT_TRUE(Near(Look(), {0.25f, 0, 0.75f}));
    glass.render_word |= nMaterial::Additive;
    EXPECT_TRUE(Near(Look(), {0.25f, 0, 1}));

    // An index of 2 turns (0.6, 0, 0.8), which enters at x = 0.75, into (0.3, 0, 0.9).
    MaterialOf(Add(QuadMesh(0.1f), {1.75f, 0, 4})).self_illumination = nColor::Green;
    // With no opacity the pane contributes none of its own red. The bent ray covers the 3 units to
    // the target's plane and arrives at x = 0.75 + 3 * 0.3 / 0.9 = 1.75, the centre of the small
    // green quad.
    glass.opacity = 0;
    glass.ior = 2;
    EXPECT_TRUE(Near(Look({0.6f, 0, 0.8f}), {0, 1, 0}));
    // With the budget used up the ray stops at the pane, and the result is black instead of the
    // background.
    configuration.transmission_budget = 0;
    EXPECT_TRUE(Near(Look(), {0, 0, 0}));
}

TEST_F(Raytracer, IndirectLightReplacesTheAmbient)
{
    scene.ambient_color = nColor::Green;
    MaterialOf(Add(QuadMesh(), {0, 0, 1})).diffuse = nColor::Grey;
    // The emitter is so large that practically every ray of a spread on the wall's front ends on
    // it. The grey wall then returns half of the red, just as it returns half of the green
    // ambient.
    MaterialOf(Add(QuadMesh(1000), {0, 0, -1}, about_turn)).self_illumination = nColor::Red;
    EXPECT_TRUE(Near(Look(), {0, 0.5f, 0}));
    configuration.global_illumination = true;
    EXPECT_TRUE(Near(Look(), {0.5f, 0, 0}));
    configuration.gi_ambient = true;
    EXPECT_TRUE(Near(Look(), {0.5f, 0.5f, 0}));
}

TEST_F(Raytracer, SpreadsTakeAFixedShareOfTheRandomSequence)
{
    // Each of the 32 spreads draws once for each of its rows and once for each of its directions.
    const int size = nRayConfiguration{}.gi_spread_size;
    // Exactly as many numbers are used up by hand as the configuration should draw, so the next
    // number must be the same both times. A different count would shift whatever draws from the
    // sequence afterwards.
    nRand::Seed(7);
    for (int i = 0; i < 32 * (size + size * size); ++i)
        nRand::FRand();
    const float next = nRand::FRand();
    nRand::Seed(7);
    EXPECT_TRUE(tracer.SetConfiguration({}));
    EXPECT_EQ(nRand::FRand(), next);
    // The square of 1 << 16 is 2^32, more directions than a 32-bit count can hold, so the size is
    // refused.
    EXPECT_FALSE(tracer.SetConfiguration({.gi_spread_size = 1 << 16}));
}

TEST_F(Raytracer, AntialiasingRefinesInnerEdgePixelsByTheirCoverage)
{
    // The edge runs down the picture at x = 4.6, so three of the four columns of samples in pixel 4 are left of it.
    scene.GetCurrentCamera()->zoom = 1;
    // A glow of 2 shows that samples are limited to 1 before they are averaged: 3/4 of 255 is 191,
    // whereas averaging first would give 1.5 and thus 255. Pixel (4, 0) is on the border, is not
    // refined, and keeps the value of its single ray at x = 4, left of the edge.
    MaterialOf(Add(QuadMesh(10), {-4.85f, 0, 1})).self_illumination = {2, 2, 2};
    configuration.antialias = true;
    const nPicture picture = Shoot(8, 8);
    EXPECT_EQ(picture.GetPixel(3, 3).r, 255);
    EXPECT_EQ(picture.GetPixel(4, 3).r, 191);
    EXPECT_EQ(picture.GetPixel(5, 3).r, 0);
    EXPECT_EQ(picture.GetPixel(4, 0).r, 255);
}

TEST_F(Raytracer, JitterMovesEachSampleByUpToAnEighthOfItsStep)
{
    // The edge is at x = 4 + 17/64, half of the jitter's reach to the right of the second column of samples.
    scene.GetCurrentCamera()->zoom = 1;
    MaterialOf(Add(QuadMesh(10), {17.0f / 256 - 5, 0, 1})).self_illumination = nColor::White;
    configuration.antialias = true;
    EXPECT_EQ(Shoot(8, 8).GetPixel(4, 3).r, 127);

    // The second column now lands left of the edge about half of the time, so 1.5 of 4 columns are
    // lit on average. Only rows 1 to 6 are summed, because border pixels are not refined.
    configuration.antialias_jitter = true;
    const nPicture picture = Shoot(8, 8);
    int sum = 0;
    for (unsigned y = 1; y <= 6; ++y)
        sum += picture.GetPixel(4, y).r;
    EXPECT_NEAR(sum / 6.0, 255 * 1.5 / 4, 16);
}

TEST_F(Raytracer, AnInterlacedPairEqualsThePlainFrame)
{
    BuildRoom();
    const nPicture plain = Shoot(24, 16);
    configuration.interlace = true;
    nPicture picture;
    for (const bool fields : {false, true}) {
        for (const bool start_phase : {false, true}) {
            configuration.interlace_fields = fields;
            configuration.interlace_start_phase = start_phase;
            Commit();
            // Restarting makes the next call the first of a pair. That call succeeds but leaves
            // the picture invalid, even if an earlier pair had filled it; the second call
            // completes it.
            tracer.StartInterlacedSequence();
            EXPECT_TRUE(tracer.Trace(picture, 24, 16) && !picture.isValid());
            EXPECT_TRUE(tracer.Trace(picture, 24, 16));
            EXPECT_EQ(Difference(picture, plain), 0) << fields << start_phase;
        }
    }
    // Five rows cannot be divided equally between two fields.
    EXPECT_FALSE(tracer.Trace(picture, 24, 5));

    const LogCapture log;
    // Both sizes have 64 pixels, so the change is noticed only if width and height are compared
    // themselves. The sequence goes on with the size it began with.
    EXPECT_TRUE(tracer.Trace(picture, 8, 8) && tracer.Trace(picture, 4, 16));
    EXPECT_EQ(picture.GetHeight(), 8u);
    EXPECT_TRUE(log.Contains("Unexpected frame dimension change"));
}

TEST_F(Raytracer, SurvivesWhateverIsMissingOrDeleted)
{
    nPicture picture;
    EXPECT_FALSE(tracer.Trace(picture, 4, 4));
    EXPECT_FALSE(Commit());
    Add(BoxMesh(), {0, 0, 3}).GetGeometry()->Cleanup();
    EXPECT_FALSE(Commit()) << "the only mesh is released";

    nMObject& wall = Add(QuadMesh(), {0, 0, 5});
    nMLight& sun = AddLight(nLight::Type::Parallel);
    MaterialOf(wall).render_word |= nMaterial::VertexColor;
    // Only the first texel is red. Without UV sets the stage falls back to that texel, and the
    // missing vertex colours leave it as it is; without materials the wall turns white.
    Stage(wall, Channel::Diffuse, Texture({{{255, 0, 0, 255}}}));
    wall.GetGeometry()->uv_sets = {};
    EXPECT_TRUE(Near(Look(), {1, 0, 0}));
    wall.GetGeometry()->materials.clear();
    EXPECT_TRUE(Near(Look(), {1, 1, 1}));

    // Empty and negative sizes are refused, and so is one whose pixel count, 2^32, overflows 32
    // bits.
    EXPECT_FALSE(tracer.Trace(picture, 0, 4) || tracer.Trace(picture, 4, -4) || tracer.Trace(picture, 65536, 65536));
    // The items are destroyed without a new commit, so the tracer must not follow what it
    // remembers of them.
    scene.DestroyItem(&sun);
    EXPECT_TRUE(tracer.Trace(picture, 4, 4));
    scene.DestroyItem(&wall);
    EXPECT_TRUE(tracer.Trace(picture, 4, 4));
    scene.Delete();
    EXPECT_FALSE(tracer.Trace(picture, 4, 4));
}

TEST_F(Raytracer, TextureCoordinatesComeFromTheStagesSource)
{
    constexpr float texel_step = 0.01f;
    // The ray meets the wall 1 left of its centre and 1.5 above it, at u = 1/4 and v = 0.5/4. The
    // ramp doubles these to 0.5 and 0.25.
    nMObject& wall = Add(QuadMesh(4), {1, -1.5f, 4});
    nTextureStage& stage = Stage(wall, Channel::SelfIllum, Ramp());
    EXPECT_TRUE(Near(Look(), {0.5f, 0.25f, 0}, texel_step));
    // The coordinates become (-0.875, 1.125) and wrap to (0.125, 0.125). Without wrapping they are
    // held at (0, 1), the green texel at the lower left.
    stage.uv_matrix = nMatrix4::TranslationMatrix({-1.125f, 1, 0});
    EXPECT_TRUE(Near(Look(), {0.25f, 0.25f, 0}, texel_step));
    stage.wrap_u = stage.wrap_v = false;
    EXPECT_TRUE(Near(Look(), {0, 1, 0}, texel_step));

    // The centre of the screen is (0.5, 0.5), which the matrix halves to 0.25. For the normal, a
    // turn of 30 degrees gives an x of -0.5, mapped to 0.25 and halved to 0.125, so red is 0.25.
    stage.uv_matrix = nMatrix4::ScaleMatrix({0.5f, 0.5f, 1});
    stage.uv_source = nMaterial::UVSource::FrontMap;
    EXPECT_TRUE(Near(Look(), {0.5f, 0.5f, 0}, texel_step));
    stage.uv_source = nMaterial::UVSource::LSNormal;
    wall.SetRotation({0, nMath::pi / 6, 0});
    EXPECT_TRUE(Near(Look(), {0.25f, 0.5f, 0}, texel_step));
}

TEST_F(Raytracer, WithoutTextureCoordinatesAStageSamplesItsFirstTexel)
{
    const nPixel magenta{255, 0, 255, 255}, green{0, 255, 0, 255};
    const nVector first_texel{1, 0, 1}, other_texels{0, 1, 0};
    nMObject& wall = Add(QuadMesh(4), {0, 0, 4});
    nTextureStage& stage = Stage(wall, Channel::SelfIllum, Texture({magenta, green, green, green}));
    stage.uv_source = nMaterial::UVSource::FrontMap;
    EXPECT_TRUE(Near(Look(), other_texels));

    // Outside a frame the picture counts as 1 x 1, whatever size was traced last.
    const nVector aside{-0.28f, 0.2f, 0.96f};
    const nVector before_any_frame = Look(aside);
    Shoot(32, 16);
    EXPECT_TRUE(Near(Look(aside), before_any_frame));

    // A source with no known meaning provides no coordinates, so the first texel is used.
    stage.uv_source = nMaterial::UVSource{9};
    EXPECT_TRUE(Near(Look(), first_texel));

    // Seen in a mirror, the wall is behind the camera and has no place on the screen.
    stage.uv_source = nMaterial::UVSource::FrontMap;
    wall.SetPosition({0, 0, -4});
    wall.SetRotation(about_turn);
    nMaterial& mirror = MaterialOf(Add(QuadMesh(10), {0, 0, 2}));
    // A black mirror with full reflection adds nothing of its own, so the result is the wall's
    // colour alone.
    mirror.diffuse = nColor::Black;
    mirror.reflection = 1;
    EXPECT_TRUE(Near(Look(), first_texel));

    // A shader map's UV stream has no value on a set that the geometry lacks.
    nRayTrace hit;
    hit.geometry = wall.GetGeometry();
    hit.polygon = 0;
    hit.w = 1; // At the polygon's first corner, whose UV is (0, 1).
    const nGeometryUVShaderBlock present(0), absent(1);
    for (const auto& [block, expected] : {std::pair(&present, nVector(0, 1, 0, 0)), {&absent, nVector(7, 7, 7, 7)}}) {
        nShaderBlockValue value;
        // The value is filled beforehand so that a block that writes nothing can be told from one
        // that writes zeros.
        value.Set(nVector(7, 7, 7, 7));
        tracer.EvaluateShaderBlock(hit, block, value);
        EXPECT_EQ(std::tuple(value.vector.x, value.vector.y, value.vector.z, value.vector.w),
                  std::tuple(expected.x, expected.y, expected.z, expected.w))
            << block->uv_set;
    }
}

TEST_F(Raytracer, AReflectionTextureMultipliesOrAddsToTheDiffuseColour)
{
    using Operator = nMaterial::Operator;
    // The ambient light halves the result. Adding gives (1.5, 0.5, 1) / 2 and multiplying gives
    // (0.5, 0, 0) / 2; an operator outside the known ones leaves the diffuse colour alone, (0.5,
    // 0.5, 0) / 2.
    scene.ambient_color = nColor::Grey;
    nMObject& wall = Add(QuadMesh(), {0, 0, 4});
    MaterialOf(wall).diffuse = {0.5f, 0.5f, 0};
    nTextureStage& stage = Stage(wall, Channel::Reflection, Solid({255, 0, 255, 255}));

    const std::pair<Operator, nVector> cases[] = {
        {Operator::Default, {0.75f, 0.25f, 0.5f}},
        {Operator::Multiply, {0.25f, 0, 0}},
        {Operator::Add, {0.75f, 0.25f, 0.5f}},
        {Operator{3}, {0.25f, 0.25f, 0}},
    };
    for (const auto& [op, expected] : cases) {
        stage.op = op;
        EXPECT_TRUE(Near(Look(), expected, 0.01f)) << static_cast<int>(op);
    }
}

TEST_F(Raytracer, AVideoIsAsOpaqueAsItIsBright)
{
    struct Video final : nMediaStream {
        State GetState() const override { return State::Playing; }
        void Seek(int) override {}
        void Rewind() override {}
        bool Update(int) override { return true; }
    } video;
    // The mean of 255, 51 and 0 is 102, an opacity of 0.4, so 0.6 of the light passes once a
    // stream is attached. Until then the alpha of 255 blocks it.
    nTexture* frame = Solid({255, 51, 0, 255});
    Stage(Add(QuadMesh(), {0, 0, 4}), Channel::Opacity, frame);
    frame->stream_interface = std::make_unique<nTextureStreamInterface>();
    EXPECT_NEAR(Feel(), 0, 0.01f) << "without a stream, its alpha counts";
    frame->stream_interface->stream = &video;
    EXPECT_NEAR(Feel(), 0.6f, 0.01f);
    // The stream is a local object, so the texture lets go of it before it goes out of scope.
    frame->stream_interface.reset();
}

TEST_F(Raytracer, NormalMapsAreInObjectOrInTangentSpace)
{
    nMObject& wall = Add(QuadMesh(), {0, 0, 4});
    AddLight(nLight::Type::Parallel);
    // Bytes map to -1 to 1, so this texel is about (0.6, 0, -0.8) in object space and meets the
    // light at a cosine of 0.8. The tangent-space texel used later is about (0.8, 0, 0.6), of
    // which 0.6 lies along the surface normal.
    nTextureStage& stage = Stage(wall, Channel::Normal, Solid({204, 128, 26, 255}));
    EXPECT_EQ(Look().x, 1) << "a faceted material ignores the map";
    MaterialOf(wall).render_word |= nMaterial::Smoothing;
    EXPECT_NEAR(Look().x, 0.8f, 0.01f);
    MaterialOf(wall).render_word |= nMaterial::NormalMapTangent;
    stage.texture = Solid({230, 128, 204, 255});
    EXPECT_NEAR(Look().x, 0.6f, 0.01f);
}

TEST_F(Raytracer, AShaderMapRendersLikeTheMaterialItWasMadeFrom)
{
    nMObject& wall = Add(QuadMesh(4), {0, 0, 6}, {0.2f, 0.3f, 0});
    wall.GetGeometry()->colors = {nColor::Red, nColor::Green, nColor::White, nColor::Yellow};
    AddLight(nLight::Type::Point);
    nMaterial& material = MaterialOf(wall);
    const auto expect_alike = [&](nMaterial::RenderWord flags) {
        material.render_word = flags | nMaterial::FixedFunction;
        const nPicture fixed = Shoot(16, 16);
        material.shader_map = AsShaderMap(material);
        material.render_word = flags;
        EXPECT_LE(Difference(Shoot(16, 16), fixed), 2);
        material.shader_map.reset();
        // With neither a shader map nor the fixed-function flag the picture must differ clearly,
        // which proves that the earlier match came from the map.
        EXPECT_GT(Difference(Shoot(16, 16), fixed), 50);
    };
    expect_alike(nMaterial::VertexColor);
    Stage(wall, Channel::Diffuse, Ramp());
    expect_alike(0);
    Stage(wall, Channel::Light, Solid({128, 200, 255, 255}));
    Stage(wall, Channel::Opacity, Solid({0, 0, 0, 200}));
    expect_alike(0);
}

/// A block of a type that has no class of its own.
class Operator final : nShaderBlock::Description, public nShaderBlock {
public:
    // The description is the first base, so it exists by the time the block's constructor receives
    // a reference to it. Without a first source the block has no pins; otherwise it has three,
    // even if fewer are connected.
    Operator(BlockType block_type, const Inputs& sources)
        : nShaderBlock::Description{block_type, "", std::span(pins).first(sources[0] ? std::size(pins) : 0), {}},
          nShaderBlock(static_cast<const nShaderBlock::Description&>(*this), sources)
    {
    }
    nString GetId() const override { return {}; }
    ValueType GetOutputType() const override { return Vector4; }

private:
    static constexpr nShaderBlockPin pins[3] = {};
};

TEST_F(Raytracer, BlocksEvaluate)
{
    using Type = nShaderBlock::BlockType;
    using Build = nBuildShaderBlock;
    const auto value = [&](const nShaderBlock& block) {
        nShaderBlockValue result;
        tracer.EvaluateShaderBlock({}, &block, result);
        return result.vector;
    };
    nConstantShaderBlock a(nShaderBlock::Vector4, {1, 2, 3, 4}), b(nShaderBlock::Vector4, {2, 4, -1, 0});
    // Mixing uses x alone as the weight of the first input: 0.25 * 1 + 0.75 * 2 = 1.75, and
    // likewise for y and z. As a texture coordinate, (0.25, -0.875) wraps to (0.25, 0.125), where
    // the ramp is (0.5, 0.25).
    nColorShaderBlock k({0.25f, -0.875f, 0.3f});
    nTextureShaderBlock ramp(Ramp());
    nNormalMatrixShaderBlock no_value;
    // The clock block is expected to return 2.5, so one of its units is 10'000 ticks.
    nEngine::gtick = 25'000;

    const std::pair<nVector, nVector> cases[] = {
        {value(nMixOperatorShaderBlock(&a, &b, &k)), {1.75f, 3.5f, 0}},
        {value(nAddOperatorShaderBlock(&a, &b)), {3, 6, 2}},
        {value(nMulOperatorShaderBlock(&a, &no_value)), {0, 0, 0, 0}},
        {value(Operator(Type::Subtract, {&a, &b})), {-1, -2, 4}},
        {value(Operator(Type::Divide, {&a, &b})), {0.5f, 0.5f, -3}},
        {value(Operator(Type::Dot, {&a, &b})), {7, 0, 0, 0}},
        {value(Operator(Type::Cross, {&a, &b})), {-14, 7, 0}},
        {value(Operator(Type::Clamp, {&b, &k, &a})), {1, 2, 0.3f, 1}},
        {value(Operator(Type::Sinus, {&b})), {0.909f, 0, 0, 0}},
        {value(Operator(Type::Cosinus, {&b})), {-0.416f, 0, 0, 0}},
        {value(Operator(Type::Pow, {&a, &b})), {0, 0, 0, 0}},
        {value(Operator(Type::Clock, {})), {2.5f, 0, 0, 0}},
        {value(nSwizzleShaderBlock({nSwizzleShaderBlock::W}, &a)), {4, 0, 0}},
        {value(Build({Build::W, Build::Z, Build::One, Build::Zero}, {&a, &b})), {4, -1, 1, 0}},
        {value(nUnpackColorToVectorShaderBlock(&a)), {1, 3, 3}},
        {value(nPackVectorToColorShaderBlock(&a)), {1, 1.5f, 3}},
        {value(nSampler2dShaderBlock(&ramp, &k)), {0.5f, 0.25f, 0}},
        {value(nSampler2dShaderBlock(nullptr, &k)), {0, 0, 0}},
    };
    for (const auto& row : cases)
        EXPECT_TRUE(Near(row.first, row.second, 0.01f)) << &row - cases;

    nShaderBlockValue vector, matrix, product;
    vector.Set(nVector(1, 2, 3));
    matrix.Set(nMatrix4::TranslationMatrix({1, 0, 0}));
    product.SetProduct(matrix, matrix);
    // The product is copied first because it is both an input and the destination. Two
    // translations by 1 move x from 1 to 3.
    product.SetProduct(nShaderBlockValue(product), vector);
    EXPECT_TRUE(Near(product.vector, {3, 2, 3}));
}

TEST_F(Raytracer, ASkinnedMeshRendersLikeOnePosedByHand)
{
    AddLight(nLight::Type::Parallel);
    nMObject& bone = *scene.AddObject("bone");
    bone.SetPosition({0.5f, 0, 6});
    bone.SetRotation({0, 0.8f, 0});
    nMObject& skinned = Add(QuadMesh(2).Moved({0, 0.3f, 0}));
    nGeometry& geometry = *skinned.GetGeometry();
    MaterialOf(skinned).render_word |= nMaterial::Smoothing;
    geometry.bone_ids = {"bone"};
    // The weights add up to 1.7, yet the mesh must match one that is moved by the bone exactly
    // once, so the surplus must not stretch it.
    geometry.skin_weights.assign(4, {.weights = {0.5f, 0.5f, 0, 0.7f}});
    skinned.BindSkin();
    skinned.BindBone(0, &bone, &nMatrix4::static_identity);
    skinned.UpdateSkin();
    const nPicture posed = Shoot(32, 32);
    // Posing works on a copy, since the geometry may be shared and must keep its rest position.
    EXPECT_EQ(geometry.vertices, QuadMesh(2).Moved({0, 0.3f, 0}).vertices);

    // Now the fourth vertex has no record and the first names bones beyond the single one bound.
    // Both must stay where they were.
    geometry.skin_weights.resize(3);
    geometry.skin_weights[0].bones = {9, 9, 9, 9};
    const std::unique_ptr<nGeometry> partly = MakePosedGeometry(geometry, skinned.GetSkinMatrices());
    EXPECT_EQ(partly->vertices[0], geometry.vertices[0]) << "its bones do not exist";
    EXPECT_EQ(partly->vertices[3], geometry.vertices[3]) << "it has no record";

    scene.DestroyItem(&skinned);
    Add(QuadMesh(2).Moved({0, 0.3f, 0}), bone.GetPosition(), bone.GetRotation());
    EXPECT_LE(Difference(Shoot(32, 32), posed), 1);
    EXPECT_NEAR(posed.GetPixel(20, 14).r, 255 * std::cos(0.8f), 1);
}

TEST_F(Raytracer, WallsBleedTheirColourIntoARoom)
{
    BuildRoom();
    configuration = {.gi_spread_size = 4, .antialias_samples = 2, .global_illumination = true};
    const nPicture picture = Shoot(160, 160);
    KeepForViewing(picture, "raytraced_room");

    const auto red_over_green = [&](unsigned left) {
        int sum = 0;
        for (unsigned i = 0; i < 64; ++i) {
            // Averages red minus green over an 8 x 8 block. Columns 31 to 38 and 121 to 128 mirror
            // each other in a picture 160 wide, one towards the red wall and one towards the
            // green.
            const nPixel pixel = picture.GetPixel(left + i % 8, 50 + i / 8);
            sum += pixel.r - pixel.g;
        }
        return sum / 64;
    };
    EXPECT_GT(red_over_green(31), 10);
    EXPECT_LT(red_over_green(121), -10);
}

using RaytracerUnderTheConsoleRenderer = RenderTest;

TEST_F(RaytracerUnderTheConsoleRenderer, SeesOnlyMeshesThatWereKeptAndNoTexels)
{
    nScriptMaster master;
    master.Open();
    nScene scene(engine, master);
    scene.AddCamera("camera");
    const auto add_wall = [&](float z, std::uint32_t keep_mask) {
        nGeometry* wall = MakeGeometry(engine, QuadMesh(10).Moved({0, 0, z}));
        wall->materials[0]->render_word = nMaterial::FixedFunction;
        AddStage(*wall->materials[0], Channel::SelfIllum, SolidTexture({0, 255, 0, 255}));
        // The mask is set before Setup, which hands the mesh to the renderer and keeps in memory
        // only what the mask asks for.
        wall->keep_mask = keep_mask;
        wall->Setup();
        scene.AddObject("wall", wall);
    };
    nRaytracer tracer(engine);
    add_wall(3, 0);
    EXPECT_FALSE(tracer.SetScene(&scene));

    add_wall(5, nGeometry::KeepMesh);
    nPicture picture;
    ASSERT_TRUE(tracer.SetScene(&scene) && tracer.Trace(picture, 4, 4));
    // The ray passes the nearer wall, whose mesh was not kept, and hits the one at 5. Its green
    // texels cannot be read by the tracer, which shows magenta in their place.
    EXPECT_EQ(picture.GetPixel(1, 2), (nPixel{255, 0, 255, 255}));
}

} // namespace
