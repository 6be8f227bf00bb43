#pragma once

#include "engine/item/item.h"
#include "foundation/math/frustum.h"

/// The item a scene is seen through. It looks along its +z axis, with +y up.
class nCamera : public nItem {
public:
    /// One step below the float nearest 0.1.
    static constexpr float default_near = 0.099999994f;
    static constexpr float default_zoom = 3.2f;

    /// Multiplies the aspect of every projection; scripts set it for screens whose pixels are not square.
    static inline float global_aspect_ratio = 1.0f;

    using nItem::nItem;

    /// In radians, across the reference axis.
    float GetFov() const;
    /// Sets `zoom`, from an angle that is kept between half a degree and about 168.6 degrees.
    void SetFov(float radians);

    /// After the division by w, depths from the near to the far plane run from -1 to 0.
    void ComputeProjectionMatrix(nMatrix4& out) const override;
    void ComputeFrustrum(nFrustum& out, float near_plane = own_plane, float far_plane = own_plane) const override;
    const nFrustum* GetFrustrum() const override { return &frustum; }
    float GetNearClippingPlane() const override { return z_near; }
    float GetFarClippingPlane() const override { return z_far; }
    void SetNearClippingPlane(float distance) override { z_near = distance; }
    void SetFarClippingPlane(float distance) override { z_far = distance; }

    /// Screen coordinates run from (0, 0) at the top left to (1, 1). False, with `screen` untouched, for a point that
    /// is not in front of the camera.
    ///
    /// Games are tuned to how this and `ScreenToWorld` differ from the projection: they are always in perspective,
    /// they know no aspect but the output's, and on a horizontal reference axis they scale y the opposite way.
    bool WorldToScreen(const nVector& world, nVector& screen, bool correct_aspect = true);
    /// The point at `depth` along the view axis, under the stored world matrix. `aspect` is width over height; a
    /// negative one stands for the output's.
    nVector ScreenToWorld(float x, float y, float depth, float aspect = -1.0f) const;

    /// Reads a `<Camera>` tag; false for any other. What the tag leaves out stays, except the focus values.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    /// 1 / tan(field of view / 2).
    float zoom = default_zoom;
    float z_near = default_near;
    float z_far = 50000.0f;
    /// Height over width; the output's is used unless this is positive.
    float aspect_ratio = -1.0f;
    /// The reference axis: `zoom` or the orthographic size holds vertically and the aspect scales x, or the reverse.
    bool aspect_reference_vertical = true;

    bool orthographic = false;
    float orthographic_width = 1.0f;
    float orthographic_height = 1.0f;

    nVector2 viewport_origin{0, 0};
    nVector2 viewport_size{1, 1};
    float fstop = 0.0f;
    float focal_distance = 0.0f;

    /// Filled by whoever evaluates the camera, with `ComputeFrustrum`.
    nFrustum frustum;

private:
    /// What the aspect multiplies the projection's x and y by.
    nVector2 GetAspectScale() const;
    /// Width over height of what the renderer draws into.
    float GetOutputProportion() const;
};
