/*
 * Follows a ray through the scene and works out the colour it brings back. `Raytrace` finds the
 * nearest surface, and `ComputeRadiance` shades it and blends in what lies behind it and what it
 * mirrors. Transmission, reflection and indirect rays all re-enter through `Raytrace`, and the
 * counters in `nRayBounce`, lowered before each descent, end the recursion. Camera and bounce rays
 * use `primary_hierarchy`, shadow rays `shadow_hierarchy`. A scene must be set, since a miss reads
 * its background colour.
 */
#include "render/raytracer/raytracer.h"

#include "engine/geometry/geometry.h"
#include "foundation/system/rand.h"
#include "scene/scene.h"

namespace {

using Sink = nShaderMap::ShaderSinkType;

/// How far from a surface a ray starts, so that it does not hit that surface again.
constexpr float surface_gap = 0.001f;
// The hierarchy limits a ray just for distances above 0, so a negative one leaves it unbounded.
constexpr float endless = -1.0f;

nVector LiftOffSurface(const nRayTrace& trace)
{
    // `FindSurface` has turned the normal of a back face round, so the start lies on the side that
    // the ray came from.
    return trace.point + trace.normal * surface_gap;
}

bool IsFixedFunction(const nMaterial& material)
{
    return material.render_word & nMaterial::FixedFunction;
}

/// A parallel light counts as being its clip distance away.
nVector GetVectorToLight(const nLight& light, const nVector& point)
{
    // The reversed z row points against the light's direction. Its length matters too, as
    // `GetVisibility` uses it as the reach of the shadow ray.
    if (light.type == nLight::Type::Parallel)
        return light.GetStoredMatrix().GetRow(nMath::AxisZ).Reverse() * light.clip_distance;
    return light.GetStoredPosition() - point;
}

} // namespace

void nRaytracer::PrimaryRay(const nRayRayGrid& ray, nColor& color)
{
    // Each primary ray starts with full budgets, so neighbouring rays cannot use up each other's
    // bounces.
    nRayBounce bounce{configuration.gi_depth, configuration.reflection_budget, configuration.transmission_budget};
    Raytrace(ray, color, bounce);
}

void nRaytracer::Raytrace(const nRayRayGrid& ray, nColor& color, nRayBounce& bounce)
{
    nRayTrace trace;
    if (FindSurface(primary_hierarchy, ray, endless, trace))
        ComputeRadiance(trace, color, bounce);
    else
        color = scene->background_color;
}

bool nRaytracer::FindSurface(nSceneBIH& hierarchy, const nRayRayGrid& ray, float max_distance, nRayTrace& trace)
{
    hierarchy.RaytraceScene(trace, ray.origin, ray.direction, max_distance);
    // Counted before the hit is checked, so misses are in the statistics as well.
    ++statistics.rays;
    statistics.tests += trace.tested;
    if (!trace.hit)
        return false;

    trace.point = ray.origin + ray.direction * trace.best;
    // The material must be in place before `SampleNormal`, which chooses between flat, smooth and
    // mapped normals by it.
    trace.material = trace.geometry->GetMaterialFromIndex(trace.geometry->polygons[trace.polygon].material);
    const nVector normal = trace.item->GetStoredMatrix().ApplyRotation(SampleNormal(trace)).Normalize();
    trace.normal = trace.back_face ? normal.Reverse() : normal;
    return true;
}

void nRaytracer::ComputeRadiance(nRayTrace& trace, nColor& color, nRayBounce& bounce)
{
    const nMaterial& material = GetMaterial(trace);
    const float own_opacity =
        IsFixedFunction(material) ? SampleMaterialOpacity(trace) : SampleMaterialSink(trace, Sink::Opacity).x;
    const float opacity = own_opacity * trace.item->alpha;
    const bool additive = material.render_word & nMaterial::Additive;

    // The shade is weighted by opacity and the view behind by the rest: at 0.25 that is a quarter
    // and three quarters. An additive surface adds the view behind in full, even when it is
    // opaque.
    color = opacity > 0 ? Shade(trace, bounce) * opacity : nColor::Black;
    if ((opacity < 1 || additive) && bounce.transmissions > 0)
        color += TraceTransmission(trace, bounce) * (additive ? 1 : 1 - opacity);
    // The reflection is added on top and takes nothing from the shade. `bounce` is shared by
    // reference, so this ray gets just the budgets that the indirect and transmission rays above
    // have left; swapping the steps changes the image.
    if (configuration.reflections && opacity > 0 && material.reflection > 0 && bounce.reflections > 0)
        color += TraceReflection(trace, bounce) * material.reflection * opacity;
}

nColor nRaytracer::Shade(const nRayTrace& trace, nRayBounce& bounce)
{
    const Lighting direct = GatherDirectLight(trace);
    nColor indirect;
    nColor ambient;
    // Ambient light stands in for indirect light. With a `gi_depth` of 1, the first surface
    // gathers rays, and the surfaces those rays hit get ambient light just if `gi_ambient` is set.
    if (configuration.global_illumination && bounce.gi_depth > 0)
        indirect = GatherIndirectLight(trace, bounce);
    else if (configuration.gi_ambient || !configuration.global_illumination)
        ambient = scene->ambient_color * scene->ambient_intensity;

    const Surface surface =
        IsFixedFunction(GetMaterial(trace)) ? SampleFixedFunctionSurface(trace) : SampleShaderMapSurface(trace);
    // Indirect and ambient light reach the diffuse part alone, and emission is added without any
    // light.
    return surface.diffuse * (direct.diffuse + indirect + ambient) + surface.specular * direct.specular +
           surface.emission;
}

nRaytracer::Lighting nRaytracer::GatherDirectLight(const nRayTrace& trace)
{
    const nMaterial& material = GetMaterial(trace);
    const float glossiness =
        IsFixedFunction(material) ? material.glossiness : SampleMaterialSink(trace, Sink::Glossiness).x;

    Lighting sum;
    for (const nLight* light : lights) {
        float diffuse = 0;
        float specular = 0;
        // Lights that give no energy here are skipped before the costly shadow ray.
        if (!light ||
            !light->SampleEnergy(trace.point, trace.normal, &diffuse, &specular, &trace.direction, glossiness))
            continue;
        // The energies hold the intensities already. They count twice, and scenes are lit to suit that.
        const float visibility = GetVisibility(*light, trace);
        sum.diffuse += light->diffuse_color * light->diffuse_intensity * diffuse * visibility;
        sum.specular += light->specular_color * light->specular_intensity * specular * visibility;
    }
    return sum;
}

float nRaytracer::GetVisibility(const nLight& light, const nRayTrace& trace)
{
    if (!configuration.shadows || light.shadow == nLight::Shadow::None)
        return 1;
    const nVector origin = LiftOffSurface(trace);
    const nVector to_light = GetVectorToLight(light, origin);
    // A light behind the surface gets no shadow ray. It counts as visible, so its share stays what
    // `SampleEnergy` returned.
    if (to_light.Dot(trace.normal) <= 0)
        return 1;
    // The length ends the ray at the light, so objects beyond it cast no shadow here.
    return ShadowFeel(origin, to_light.Normalize(), to_light.Len(), configuration.shadow_depth);
}

float nRaytracer::ShadowFeel(const nVector& origin, const nVector& direction, float distance, int depth)
{
    if (!configuration.transparent_shadows) {
        nSceneBIHTrace trace;
        // Any blocker within reach means full shadow, so the nearest one is not needed.
        trace.closest = false;
        shadow_hierarchy.RaytraceScene(trace, origin, direction, distance);
        return trace.hit && trace.best > 0 ? 0 : 1;
    }

    float visibility = 1;
    // Each surface lets through its share: two panes of opacity 0.5 leave 0.25, and an opaque one
    // ends the loop with 0. When `depth` runs out, the light left so far counts. The check on
    // `distance` also matters because 0 or less would make the ray unlimited.
    for (nRayRayGrid ray{origin, direction}; depth > 0 && distance > 0 && visibility != 0; --depth) {
        nRayTrace trace;
        if (!FindSurface(shadow_hierarchy, ray, distance, trace) || trace.best <= 0)
            break;
        visibility *= 1 - SampleMaterialOpacity(trace);
        // The ray restarts just past the surface, and the remaining distance shrinks by the same
        // step, so its end stays at the light.
        const nVector step = direction * (trace.best + surface_gap);
        ray.origin += step;
        distance -= step.Len();
    }
    return visibility;
}

nColor nRaytracer::GatherIndirectLight(const nRayTrace& trace, nRayBounce& bounce)
{
    // Lowered once for the whole bundle, and in the caller's counter, so later rays from this
    // surface gather less deeply too.
    --bounce.gi_depth;
    const std::span<const nVector> directions = spreads[nRand::Rand(spread_count)].GetDirections();
    const nMatrix3 basis = nMatrix3::FromOrthonormalBasis(trace.normal);
    const nVector origin = LiftOffSurface(trace);

    nColor sum;
    for (const nVector& direction : directions) {
        // Every direction gets its own copy, as a shared counter would let the first ones use up
        // the depth of the others. No reflection or transmission budget is passed on.
        nRayBounce diffuse_only{.gi_depth = bounce.gi_depth};
        nColor color;
        Raytrace({origin, direction * basis}, color, diffuse_only);
        sum += color;
    }
    // The plain mean of the samples; an empty spread would otherwise divide by zero.
    return directions.empty() ? sum : sum /= static_cast<float>(directions.size());
}

nColor nRaytracer::TraceTransmission(nRayTrace& trace, nRayBounce& bounce)
{
    --bounce.transmissions;
    const float ior = GetMaterial(trace).ior;
    // The start moves along the ray and not along the normal, as it must come out beyond the
    // surface.
    nRayRayGrid ray{trace.point + trace.direction * surface_gap, trace.direction};
    if (configuration.refraction && ior != 1)
        ray.direction = trace.direction.Refract(trace.normal, trace.ior, ior);
    trace.ior = ior;

    nColor color;
    Raytrace(ray, color, bounce);
    return color;
}

nColor nRaytracer::TraceReflection(const nRayTrace& trace, nRayBounce& bounce)
{
    --bounce.reflections;
    nColor color;
    Raytrace({LiftOffSurface(trace), trace.direction.Reflect(trace.normal)}, color, bounce);
    return color;
}
