/*
 * Samples the energy that a light gives to a surface point and checks it against values worked out
 * by hand for point, parallel and spot lights. The fixture's helpers bring the light's matrix up
 * to date, sample, and return a marker value where the light does not reach. The last test
 * compares the corners of a spot's volume with its projection matrix.
 */
#include "engine/item/light.h"

#include "support/engine/engine_test.h"
#include "support/foundation/math_checks.h"

namespace {

// Lies outside the range of real energies, so a sample that leaves its output untouched can be
// told from one that writes 0.
constexpr float unlit = -1;

class LightTest : public EngineTest {
protected:
    float Diffuse(const nVector& point, const nVector& normal)
    {
        light.ComputeMatrix();
        float energy = unlit;
        const bool lit = light.SampleEnergy(point, normal, &energy);
        // The returned flag and the output must agree: the energy is written exactly when the
        // point counts as lit.
        EXPECT_EQ(lit, energy != unlit);
        return energy;
    }

    /// On a surface that faces a light at the origin.
    float DiffuseFacing(const nVector& point) { return Diffuse(point, point.Normalize().Reverse()); }

    nLight light{engine};
};

TEST_F(LightTest, APointLightFadesWithDistanceAndSlope)
{
    light.SetPosition({0, 0, 10});
    light.diffuse_intensity = 3;
    // The slope gives a cosine of 0.8, times the intensity of 3. No range has been set, so the
    // distance of 10 costs nothing.
    EXPECT_FLOAT_EQ(Diffuse({}, {0, 0.6f, 0.8f}), 2.4f);
    EXPECT_EQ(Diffuse({}, {0, 0, -1}), unlit);

    light.range = 40;
    // At 10 of 40 units three quarters remain: 3 * 0.75 = 2.25.
    EXPECT_FLOAT_EQ(Diffuse({}, {0, 0, 1}), 2.25f);
    // With neither output asked for, the answer is false even though the point is lit.
    EXPECT_FALSE(light.SampleEnergy({}, {0, 0, 1}, nullptr, nullptr));
    light.range = 10;
    // A point exactly at the range is already dark.
    EXPECT_EQ(Diffuse({}, {0, 0, 1}), unlit);
}

TEST_F(LightTest, AParallelLightHasOnlyADirection)
{
    light.type = nLight::Type::Parallel;
    light.range = 1;
    light.SetScale({5, 5, 5});
    // The distance exceeds the range of 1 many times over and the scale is 5, yet neither changes
    // the result.
    EXPECT_FLOAT_EQ(Diffuse({500, 0, -900}, {0, 0, -1}), 1);
}

TEST_F(LightTest, ASpotFadesAcrossItsEdge)
{
    light.type = nLight::Type::Spot;
    light.cone_angle = 0.5f;
    light.edge_angle = 0.25f;
    const auto off_axis = [&](float angle) { return DiffuseFacing({std::sin(angle), 0, std::cos(angle)}); };
    EXPECT_NEAR(off_axis(0.49f), 1, 1e-5f);
    // The edge runs from 0.5 to 0.5 + 0.25 = 0.75, so at 0.7 there remains (0.75 - 0.7) / 0.25 =
    // 0.2.
    EXPECT_NEAR(off_axis(0.7f), 0.2f, 1e-5f);
    EXPECT_EQ(off_axis(0.76f), unlit);
}

TEST_F(LightTest, ASpotLightsItsOwnAxisHoweverItIsTurned)
{
    light.type = nLight::Type::Spot;
    // On the axis the cosine is 1 but for rounding, which may fall on either side; 200 different
    // turns try many such roundings.
    for (int i = 0; i < 200; ++i) {
        light.SetRotation(nVector(0.37f, 0.11f, 0) * static_cast<float>(i));
        ASSERT_NEAR(DiffuseFacing(light.GetMatrix().GetRow(2) * 7), 1, 1e-5f) << i;
    }
}

TEST_F(LightTest, EachModelGivesItsOwnHighlight)
{
    light.SetPosition({0, 0, 10});
    light.ComputeMatrix();
    light.range = 20;
    light.specular_intensity = 4;
    // The common factor is 4 * (1 - 10 / 20) = 2, and a glossiness of 2 / 96 squares the cosine,
    // so the expected values are 2 * 0.8 * 0.8 and 2 * 0.9.
    const auto highlight = [&](const nVector* view, bool blinn, bool cook_torrance) {
        float energy = unlit;
        EXPECT_TRUE(light.SampleEnergy({}, {0, 0, 1}, nullptr, &energy, view, 2.0f / 96, blinn, cook_torrance));
        return energy;
    };

    const nVector view(3, 0, -4); // The cosine is 0.8; that of half the angle is the root of 0.9.
    EXPECT_NEAR(highlight(&view, false, false), 2 * 0.64f, 1e-5f);
    EXPECT_NEAR(highlight(&view, true, false), 2 * 0.9f, 1e-5f);
    EXPECT_EQ(highlight(&view, true, true), 0);
    EXPECT_EQ(highlight(nullptr, false, false), 0);
}

TEST_F(LightTest, OnlyASpotHasAVolumeAndItMatchesTheProjection)
{
    light.SetPosition({1, 2, 3});
    light.cone_angle = light.edge_angle = 0.3f;
    light.SetNearClippingPlane(1);
    light.SetFarClippingPlane(11);
    light.ComputeMatrix();
    nMatrix4 projection = light.GetMatrix();
    light.ComputeProjectionMatrix(projection);
    // For a light that is no spot, the matrix passed in is overwritten with the identity and the
    // corners collapse to zero.
    EXPECT_EQ(projection, nMatrix4::static_identity);
    EXPECT_TRUE(Near(light.frustum.corners[0], nVector()));

    light.type = nLight::Type::Spot;
    light.ComputeMatrix();
    light.ComputeProjectionMatrix(projection);
    std::array<nVector, 8> clip;
    (projection * light.GetInverseMatrix()).Apply(clip.data(), light.frustum.corners.data(), 8);
    // The cone and the edge add up to a half angle of 0.6, so at the far plane of 11 the corner
    // lies 11 * tan(0.6) to the side of the light's x of 1.
    EXPECT_NEAR(light.frustum.corners[6].x, 1 + 11 * std::tan(0.6f), 1e-4f);
    // After division by w, corner 0 is the upper left of the near plane at depth 0, and corner 6
    // the lower right of the far plane at depth 1.
    EXPECT_TRUE(Near(clip[0] / clip[0].w, nVector(-1, 1, 0)));
    EXPECT_TRUE(Near(clip[6] / clip[6].w, nVector(1, -1, 1)));
}

} // namespace
