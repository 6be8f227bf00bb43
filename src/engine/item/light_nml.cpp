/*
 * Reads and writes a light as a Light tag, with the item part in an Item tag inside it. Reading
 * resets some of the settings and then applies the fields that are present; writing leaves out
 * many values that equal their defaults. Enumerations pass through name tables that both
 * directions share. A value skipped as a default survives only if ResetFileSettings or the
 * member's initialiser gives the same one.
 */
#include "engine/item/light.h"

#include "engine/engine.h"
#include "engine/resource/texture.h"
#include "foundation/nml/fields.h"
#include "foundation/system/log.h"

#include <algorithm>

namespace {

/// Above the default, so a near plane that a file states is never as close as one that it leaves out.
constexpr float min_stated_near = 0.1f;
/// The one near plane that is not written, though it is not the default.
constexpr float unstated_near = 0.02f;

// The first row of each table also stands for values that have no name.
constexpr ntNamedValue<nLight::Type> type_names[] = {
    {"None", nLight::Type::None}, {"Point", nLight::Type::Point}, {"Parallel", nLight::Type::Parallel},
    {"Spot", nLight::Type::Spot}, {"Area", nLight::Type::Area},
};

constexpr ntNamedValue<nLight::Shadow> shadow_names[] = {
    {"None", nLight::Shadow::None},
    {"PMap", nLight::Shadow::PMap},
    {"Map", nLight::Shadow::Map},
};

constexpr ntNamedValue<nLight::Falloff> falloff_names[] = {
    {"Linear", nLight::Falloff::Linear},
    {"InvDist", nLight::Falloff::InvDist},
    {"InvDist2", nLight::Falloff::InvDist2},
};

template <typename T, typename Table>
void ReadChoice(const nMetaTag& tag, T& variable, const Table& table, const char* what)
{
    // An unknown name leaves the variable as it was: for type and shadow that is the default set
    // by ResetFileSettings, for falloff the light's earlier value.
    if (const auto value = FindNamedValue(table, tag.GetString()))
        variable = *value;
    else
        LOG_WARNING << "Bogus light " << what << " '" << tag.GetString() << "'.";
}

/// A field given by a name from `table`; any other is reported as a bogus `what`.
template <typename T, typename Table>
auto Choice(T& variable, const Table& table, const char* what)
{
    // The reader holds references, so the variable and the table must outlive it; here they are
    // members of the light and constants of static storage.
    return [&variable, &table, what](const nMetaTag& tag) { ReadChoice(tag, variable, table, what); };
}

template <typename T, typename Table>
void WriteChoiceUnless(nMetaWriter& out, const char* name, T value, T default_value, const Table& table)
{
    // WriteNamed is tried only for a value other than the default, and its failure means that the
    // value has no row. A type outside the table is thus written as None.
    if (value != default_value && !out.WriteNamed(name, value, table))
        out.Write(name, table[0].name);
}

float ReadVolumeRange(const nMetaTag& tag)
{
    // Zero, a negative number or NaN gives the default of 500.
    return tag.GetFloat() > 0 ? tag.GetFloat() : nLight::default_volume_range;
}

} // namespace

void nLight::ResetFileSettings()
{
    // Fields not listed here keep the light's present values when the tag lacks them: without a
    // Range tag, a light whose range was 20 stays at 20, while its shadow_range returns to 100.
    type = Type::Point;
    volume_range = default_volume_range;
    clip_distance = default_clip_distance;
    shadow = Shadow::None;
    shadow_range = default_shadow_range;
    shadow_bias = default_shadow_bias;
    shadow_distribution = default_shadow_distribution;
    volumetric = false;
    volumetric_sample_step = default_volumetric_sample_step;
    volumetric_thickness = default_volumetric_thickness;
}

bool nLight::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "Light")
        return false;

    ResetFileSettings();
    // The cast selects the item part, whose FromMetaTag takes an Item tag; that of nLight takes
    // only Light. A stated ZNear of 0.05 becomes 0.1, and one of 2 stays 2. Volumetric counts by
    // its presence, so it relies on the reset to false.
    ReadFields(
        file, tag,
        {
            {"Item", static_cast<nItem&>(*this)},
            {"Type", Choice(type, type_names, "type")},
            {"Shadow", Choice(shadow, shadow_names, "shadow")},
            {"ShadowRange", shadow_range},
            {"ShadowBias", shadow_bias},
            {"ShadowDistribution", shadow_distribution},
            {"Volumetric", Presence(volumetric)},
            {"VolumetricSampleStep", volumetric_sample_step},
            {"VolumetricThickness", volumetric_thickness},
            {"ZNear", [&](const nMetaTag& child) { z_near = std::max(child.GetFloat(), min_stated_near); }},
            {"Falloff", Choice(falloff, falloff_names, "falloff")},
            {"Range", range},
            {"VolumeRange", [&](const nMetaTag& child) { volume_range = ReadVolumeRange(child); }},
            {"ClipDistance", clip_distance},
            {"ProjectionMap", [&](const nMetaTag& child) { projection_map = engine.LoadTexture(child.GetString()); }},
            {"Diffuse", diffuse_color},
            {"Specular", specular_color},
            {"DiffuseIntensity", diffuse_intensity},
            {"SpecularIntensity", specular_intensity},
            {"ConeAngle", cone_angle},
            {"EdgeAngle", edge_angle},
            {"Shader", shader},
        });
    return true;
}

std::unique_ptr<nMetaTag> nLight::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "Light");
    // The qualified name calls the base version; without it this method would call itself
    // endlessly.
    out.Add(nItem::AsMetaTag(file));
    WriteChoiceUnless(out, "Type", type, Type::Point, type_names);
    WriteChoiceUnless(out, "Shadow", shadow, Shadow::None, shadow_names);
    out.WriteUnless("ShadowRange", shadow_range, default_shadow_range);
    out.WriteUnless("ShadowBias", shadow_bias, default_shadow_bias);
    out.WriteUnless("ShadowDistribution", shadow_distribution, default_shadow_distribution);
    out.WritePresence("Volumetric", volumetric);
    out.Write("VolumetricSampleStep", volumetric_sample_step);
    out.Write("VolumetricThickness", volumetric_thickness);
    out.WriteUnless("ZNear", z_near, unstated_near);
    WriteChoiceUnless(out, "Falloff", falloff, Falloff::Linear, falloff_names);
    out.WriteUnless("Range", range, 0);
    out.WriteUnless("VolumeRange", volume_range, default_volume_range);
    out.WriteUnless("ClipDistance", clip_distance, default_clip_distance);
    // A light without a live texture reference writes no map, and neither does one whose texture
    // has an empty name.
    if (projection_map)
        out.WriteUnless("ProjectionMap", projection_map->name, {});
    out.WriteUnless("Diffuse", diffuse_color.AsVector(), nColor::White.AsVector());
    out.WriteUnless("Specular", specular_color.AsVector(), nColor::White.AsVector());
    out.WriteUnless("DiffuseIntensity", diffuse_intensity, 1);
    out.WriteUnless("SpecularIntensity", specular_intensity, 0);
    out.WriteUnless("ConeAngle", cone_angle, default_angle);
    out.WriteUnless("EdgeAngle", edge_angle, default_angle);
    out.WriteUnless("Shader", shader, {});
    return out.Finish();
}
