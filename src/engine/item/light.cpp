/*
 * Works out a light's volume and the energy it sends to a surface point. ComputeMatrix refreshes
 * the world matrix and then the frustum; SampleEnergy reads the stored matrix, so ComputeMatrix
 * has to run after a move. GetIncidence settles range and cone, and SampleEnergy adds facing,
 * intensities and highlight.
 */
#include "engine/item/light.h"

#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "foundation/system/log.h"

#include <algorithm>
#include <cmath>

namespace {

/// The power to which a highlight's cosine is raised at a glossiness of 1.
constexpr float highlight_exponent = 96.0f;

float GetHighlight(const nVector& view, const nVector& normal, const nVector& to_light, float glossiness, bool blinn)
{
    // Since view runs from the eye to the surface, to_light - view is the half vector. A cosine of
    // 0.9 at glossiness 0.5 gives 0.9 to the power 48, about 0.006; at glossiness 0 any positive
    // cosine gives 1.
    const float cosine = blinn ? (to_light - view).Normalize().Dot(normal) : view.Reflect(normal).Dot(to_light);
    return cosine > 0 ? std::pow(cosine, highlight_exponent * glossiness) : 0.0f;
}

} // namespace

nLight::~nLight()
{
    engine.GetRenderer().ReleaseLight(this);
}

void nLight::ComputeMatrix()
{
    // The base goes first, because the frustum is built from the stored world matrix.
    nItem::ComputeMatrix();
    ComputeFrustrum(frustum);
}

void nLight::ComputeProjectionMatrix(nMatrix4& out) const
{
    if (type != Type::Spot) {
        out = nMatrix4::static_identity;
        return;
    }

    const float zoom = std::cos(GetOuterAngle()) / std::sin(GetOuterAngle());
    const float depth = volume_range - z_near;
    // With z_near 1 and volume_range 5, depth z maps to 1.25z - 1.25: 0 at z = 1, and 5 at z = 5,
    // which the division by w = 5 turns into 1.
    out = nMatrix4::ScaleMatrix({zoom, zoom, volume_range / depth});
    out.m[11] = -volume_range * z_near / depth;
    out.SetColumn(3, {0, 0, 1, 0}, false); // w is the view depth.
}

void nLight::ComputeFrustrum(nFrustum& out, float near_plane, float far_plane) const
{
    if (type == Type::Spot)
        out.SetPerspective(2 * GetOuterAngle(), near_plane == own_plane ? z_near : near_plane,
                           far_plane == own_plane ? volume_range : far_plane, &GetStoredMatrix(), 1, 1);
}

nVector nLight::GetDirection() const
{
    return GetStoredMatrix().GetRow(2).Normalize();
}

std::optional<nLight::Incidence> nLight::GetIncidence(const nVector& point) const
{
    if (type == Type::Parallel)
        return Incidence{GetDirection().Reverse()};

    const nVector offset = GetStoredPosition() - point;
    const float distance = offset.Len();
    // At a range of 10, a distance of 4 leaves 0.6, and 10 or more leaves nothing.
    Incidence incidence{offset / distance, range == 0 ? 1 : 1 - distance / range};
    if (!(incidence.attenuation > 0))
        return std::nullopt;

    if (type == Type::Spot) {
        // On the axis, rounding can carry the cosine past 1.
        const float angle = std::acos(std::clamp(-incidence.to_light.Dot(GetDirection()), -1.0f, 1.0f));
        if (!(angle <= GetOuterAngle()))
            return std::nullopt;
        // With cone and edge both 30 degrees, 45 degrees gives 1 - 15 / 30 = 0.5. An edge_angle of
        // 0 is not divided by, as the test above has rejected angles past the cone.
        if (angle > cone_angle)
            incidence.attenuation *= 1 - (angle - cone_angle) / edge_angle;
    }
    return incidence;
}

bool nLight::SampleEnergy(const nVector& point, const nVector& normal, float* diffuse, float* specular,
                          const nVector* view, float glossiness, bool blinn, bool cook_torrance) const
{
    if (!diffuse && !specular)
        return false;
    const std::optional<Incidence> incidence = GetIncidence(point);
    if (!incidence)
        return false;
    const float facing = normal.Dot(incidence->to_light);
    // A surface seen exactly edge-on passes, with a diffuse energy of 0.
    if (facing < 0)
        return false;

    if (diffuse)
        *diffuse = diffuse_intensity * (facing * incidence->attenuation);
    if (specular) {
        float highlight = 0;
        if (view && cook_torrance)
            LOG_WARNING << "Cook-Torrance specular model not implemented.";
        else if (view)
            highlight = GetHighlight(view->Normalize(), normal, incidence->to_light, glossiness, blinn);
        *specular = specular_intensity * (highlight * incidence->attenuation);
    }
    return true;
}
