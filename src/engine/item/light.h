#pragma once

#include "engine/item/item.h"
#include "foundation/core/nstring.h"
#include "foundation/math/color.h"
#include "foundation/math/frustum.h"

#include <optional>

class nTexture;

/// A light source. It shines along its +z axis, if it has a direction.
class nLight : public nItem {
public:
    enum class Type : std::int32_t {
        None,
        Point,
        Parallel,
        Spot,
        Area,
    };

    enum class Shadow : std::int32_t {
        None,
        PMap,
        Map,
    };

    enum class Falloff : std::int32_t {
        Linear,
        InvDist,
        InvDist2,
    };

    static constexpr float default_angle = nMath::pi / 6;
    static constexpr float default_volume_range = 500.0f;
    static constexpr float default_clip_distance = 300.0f;
    static constexpr float default_shadow_range = 100.0f;
    static constexpr float default_shadow_bias = 0.01f;
    static constexpr float default_shadow_distribution = 0.9f;
    static constexpr float default_volumetric_sample_step = 0.5f;
    static constexpr float default_volumetric_thickness = 8.0f;

    using nItem::nItem;
    /// Tells the renderer.
    ~nLight() override;

    /// Also refreshes `frustum`.
    void ComputeMatrix() override;
    /// A spot's cone, with depths from 0 at the near plane to 1 at the far one; the identity for other types.
    void ComputeProjectionMatrix(nMatrix4& out) const override;
    /// Only a spot has a volume.
    void ComputeFrustrum(nFrustum& out, float near_plane = own_plane, float far_plane = own_plane) const override;
    float GetNearClippingPlane() const override { return z_near; }
    float GetFarClippingPlane() const override { return volume_range; }
    void SetNearClippingPlane(float distance) override { z_near = distance; }
    void SetFarClippingPlane(float distance) override { volume_range = distance; }

    /// The energy that reaches a surface point, from the light's stored world matrix and without its colours.
    ///
    /// Either output may be null. `view` points from the eye to the surface; without it there is no highlight. The
    /// highlight is that of a mirror reflection unless `blinn` is set; `cook_torrance` gives none, and a warning.
    /// False, with the outputs untouched, when the point is out of range or of the cone, or faces away.
    bool SampleEnergy(const nVector& point, const nVector& normal, float* diffuse, float* specular = nullptr,
                      const nVector* view = nullptr, float glossiness = 0.0f, bool blinn = false,
                      bool cook_torrance = false) const;

    /// Reads a `<Light>` tag; false for any other. If the tag leaves them out, the type, the clip and volume ranges and
    /// the shadow and volumetric settings go back to their defaults; the rest stays.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    Type type = Type::Point;
    nColor diffuse_color = nColor::White;
    nColor specular_color = nColor::White;
    float diffuse_intensity = 1.0f;
    float specular_intensity = 0.0f;

    /// The distance at which the energy has faded, linearly, to nothing; 0 for no fading.
    float range = 0.0f;
    /// A hint for renderers; `SampleEnergy` does not use it.
    Falloff falloff = Falloff::Linear;
    /// How far beyond `range` a viewer may be for the light to count.
    float clip_distance = default_clip_distance;

    /// Radians from a spot's axis to the end of its full intensity.
    float cone_angle = default_angle;
    /// Radians beyond the cone over which a spot fades out.
    float edge_angle = default_angle;
    /// The near and the far plane of a spot's volume.
    float z_near = 0.001f;
    float volume_range = default_volume_range;
    /// A spot's volume, as of the last `ComputeMatrix`.
    nFrustum frustum;

    Shadow shadow = Shadow::None;
    float shadow_range = default_shadow_range;
    float shadow_bias = default_shadow_bias;
    float shadow_distribution = default_shadow_distribution;

    bool volumetric = false;
    float volumetric_sample_step = default_volumetric_sample_step;
    float volumetric_thickness = default_volumetric_thickness;

    ntWeakRef<nTexture> projection_map;
    nString shader;

private:
    /// How the light arrives at a point.
    struct Incidence {
        nVector to_light; ///< A unit vector.
        float attenuation = 1.0f;
    };

    float GetOuterAngle() const { return cone_angle + edge_angle; }
    nVector GetDirection() const;
    /// Nothing for a point that the light does not reach.
    std::optional<Incidence> GetIncidence(const nVector& point) const;
    void ResetFileSettings();
};
