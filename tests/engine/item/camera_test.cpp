/*
 * Checks the camera's conversions between field of view, projection, frustum and screen points
 * against each other and against values worked out by hand. Project sends a world point through
 * the inverse camera matrix and then the projection, which gives the tests a common reference.
 */
#include "engine/item/camera.h"

#include "foundation/core/scope.h"
#include "support/engine/engine_test.h"
#include "support/foundation/math_checks.h"

namespace {

class CameraTest : public EngineTest {
protected:
    /// The point in clip space, after the division by w.
    nVector Project(const nVector& world)
    {
        nMatrix4 projection;
        camera.ComputeProjectionMatrix(projection);
        nVector clip;
        (projection * camera.GetInverseMatrix()).Apply(&clip, &world);
        return clip / clip.w;
    }

    nCamera camera{engine};
};

TEST_F(CameraTest, TheFieldOfViewIsBounded)
{
    // The zoom is 1 / tan(fov / 2), so a right angle gives 1. Zero and NaN end at the narrow bound
    // of half a degree, 1 / tan(0.25 degrees) = 229.18, and angles too wide end at zoom 0.1.
    const struct {
        float fov, zoom;
    } cases[] = {{nMath::pi / 2, 1}, {0, 229.1817f}, {NAN, 229.1817f}, {3.2f, 0.1f}, {100, 0.1f}};
    for (const auto& each : cases) {
        camera.SetFov(each.fov);
        EXPECT_NEAR(camera.zoom, each.zoom, each.zoom * 1e-5f) << each.fov;
    }
    // The last case left the zoom at 0.1, which gives 2 * atan(10) = 168.58 degrees.
    EXPECT_NEAR(nMath::Degrees(camera.GetFov()), 168.58f, 0.01f);
}

TEST_F(CameraTest, TheAspectScalesTheAxisThatIsNotTheReference)
{
    camera.zoom = 2;
    // Both axes start at 2 * 1 / 4 = 0.5, and x is then scaled by 3 / 4.
    EXPECT_NEAR(Project({1, 1, 4}).x, 0.375f, 1e-6f); // The output is 4:3.
    EXPECT_NEAR(Project({1, 1, 4}).y, 0.5f, 1e-6f);

    const ntScopedValue<float> stretch(nCamera::global_aspect_ratio, 0.5f);
    camera.aspect_ratio = 0.25f;
    camera.aspect_reference_vertical = false;
    EXPECT_NEAR(Project({1, 1, 4}).x, 0.5f, 1e-6f);
    // The camera's own ratio replaces that of the output and is multiplied by the global one: 0.5
    // / (0.25 * 0.5) = 4.
    EXPECT_NEAR(Project({1, 1, 4}).y, 4.0f, 1e-6f);
}

TEST_F(CameraTest, TheFrustumIsExactlyWhatTheProjectionShows)
{
    camera.SetPosition({3, -2, 5});
    camera.SetRotation({0.4f, -1.2f, 0.3f});
    camera.SetNearClippingPlane(1);
    camera.SetFarClippingPlane(101);
    camera.orthographic_width = 8;
    camera.orthographic_height = 5;
    // Has to follow the changes of position and rotation, so that the frustum and the inverse
    // matrix describe the same pose.
    camera.ComputeMatrix();

    for (bool orthographic : {false, true}) {
        for (bool vertical : {false, true}) {
            SCOPED_TRACE(testing::Message() << "orthographic " << orthographic << ", vertical " << vertical);
            camera.orthographic = orthographic;
            camera.aspect_reference_vertical = vertical;
            camera.ComputeFrustrum(camera.frustum);

            const auto& corners = camera.GetFrustrum()->corners;
            // Corner 0 is on the near plane, corner 6 diagonally opposite on the far one, so
            // together they touch all six planes. Depth runs from -1 at the near plane to 0 at the
            // far one.
            EXPECT_TRUE(Near(Project(corners[0]), nVector(-1, 1, -1), 1e-4f));
            EXPECT_TRUE(Near(Project(corners[6]), nVector(1, -1, 0), 1e-4f));
        }
    }

    // The explicit 2 replaces the near plane for this call, while own_plane leaves the far one to
    // the camera.
    camera.ComputeFrustrum(camera.frustum, 2, nItem::own_plane);
    EXPECT_NEAR((camera.frustum.corners[0] * camera.GetInverseMatrix()).z, 2, 1e-4f);
}

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWays)
{
    camera.zoom = 2;
    camera.SetPosition({0, 0, -4});
    const nVector world(1, 1, 0);
    nVector screen;

    ASSERT_TRUE(camera.WorldToScreen(world, screen, false));
    // Without aspect correction the point projects to 0.5 on both axes. Screen coordinates run
    // from 0 to 1 with y downwards, so it lands at (1 + 0.5) / 2 = 0.75 and (1 - 0.5) / 2 = 0.25.
    EXPECT_TRUE(Near(screen, nVector(0.75f, 0.25f, 0)));
    EXPECT_TRUE(Near(camera.ScreenToWorld(0.75f, 0.25f, 4, 2), nVector(2, 1, 0)));

    const struct {
        bool vertical;
        nVector screen;
    } corrected[] = {{true, {0.6875f, 0.25f, 0}}, {false, {0.75f, 0.3125f, 0}}};
    for (const auto& each : corrected) {
        camera.aspect_reference_vertical = each.vertical;
        ASSERT_TRUE(camera.WorldToScreen(world, screen));
        EXPECT_TRUE(Near(screen, each.screen));
        // Going back needs the depth, here 4, which the screen point does not hold.
        EXPECT_TRUE(Near(camera.ScreenToWorld(screen.x, screen.y, 4), world));
    }

    // A point at the camera has depth 0 and cannot be divided by it; NaN is refused too.
    EXPECT_FALSE(camera.WorldToScreen({0, 0, -4}, screen));
    EXPECT_FALSE(camera.WorldToScreen({0, 0, NAN}, screen));
}

} // namespace
