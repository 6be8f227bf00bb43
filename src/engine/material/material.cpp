/*
 * Keeps the state that a material derives from its stages and render word: the table from channel
 * to stage, the blended flag and the renderer's copy. `Update` first rebuilds the table, which
 * also switches off stages that cannot be drawn, then works out the flag from it, and last tells
 * the renderer. The table points into the material's own stages, so a lookup finds the stage that
 * held the channel at the last rebuild.
 */
#include "engine/material/material.h"

#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "engine/geometry/geometry.h"
#include "engine/resource/texture.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"

namespace {

/// Scripts can store any number as a channel.
bool IsChannel(nMaterial::Channel channel)
{
    // The cast folds both range checks into one: -1 becomes 4294967295 and fails like any value
    // that is too large.
    return static_cast<unsigned>(channel) < nMaterial::channel_count;
}

/// Why the stage cannot be drawn; null when it can.
const char* FindFault(const nTextureStage& stage)
{
    // Stages fed by the normal or the position pass even without a texture, so callers that need
    // one ask `GetChannelStage` for a textured stage.
    if (stage.uv_source != nMaterial::UVSource::UVMap)
        return nullptr;
    if (stage.uv_set >= nUVMapCount)
        return "Invalid UVmap index";
    return stage.texture ? nullptr : "No stage texture";
}

} // namespace

nMaterial::~nMaterial()
{
    shader_map.reset();
    engine.GetRenderer().ReleaseMaterial(this);
}

void nMaterial::Reset()
{
    render_word = 0;
    blended = false;

    diffuse = specular = ambient = nColor::White;
    self_illumination = nColor::Black;
    glossiness = default_glossiness;
    opacity = 1.0f;
    reflection = 0.0f;
    ior = 1.0f;
    alpha_threshold = default_alpha_threshold;
    max_smoothing_angle = 0.0f;

    shader_map.reset();
    stages.fill(TextureStage());
    stage_count = 0;
    // Until the next rebuild, lookups find no stage for any channel.
    channel_table.fill(nullptr);
}

void nMaterial::Setup()
{
    nSystemScope area(Area::Core);
    // This must precede `Update`, which rebuilds the table from the stages that are changed here.
    if (debug_channel != no_debug_channel)
        ShowOnlyChannel(static_cast<Channel>(debug_channel));
    if (!renderer_data)
        engine.GetRenderer().SetupMaterial(this);
    Update();
}

void nMaterial::ShowOnlyChannel(Channel channel)
{
    UpdatePSRayLUT();
    const TextureStage* shown = GetChannelStage(channel, true);
    if (!shown)
        return;

    for (TextureStage& stage : stages)
        stage.active = false;
    // `shown` points into the same array, so the loop above has switched it off too, and the copy
    // must be made active again.
    stages[0] = *shown;
    stages[0].active = true;
    stages[0].channel = Channel::Diffuse;
    diffuse = nColor::White;
    specular = nColor::Black;
    shader.Empty();
}

void nMaterial::Update()
{
    UpdatePSRayLUT();
    // Reads the table, so it has to follow the rebuild.
    blended = (render_word & (Additive | Subtractive)) || GetChannelStage(Channel::Opacity, true);
    engine.GetRenderer().UpdateMaterial(this);
}

void nMaterial::UpdatePSRayLUT()
{
    channel_table.fill(nullptr);
    for (TextureStage& stage : stages) {
        if (const char* fault = stage.active ? FindFault(stage) : nullptr) {
            LOG_WARNING << fault << " in material '" << name << "', '" << ChannelName(stage.channel)
                        << "' stage deactivated.";
            stage.active = false;
        }
        // The lookup sees what earlier turns of the loop have entered, so the lowest stage wins:
        // with stages 1 and 3 both on Diffuse, the table holds 1. A stage that is inactive still
        // takes the place.
        if (IsChannel(stage.channel) && !GetChannelStage(stage.channel))
            channel_table[static_cast<std::size_t>(stage.channel)] = &stage;
    }
}

nTextureStage* nMaterial::GetChannelStage(Channel channel, bool textured) const
{
    TextureStage* stage = IsChannel(channel) ? channel_table[static_cast<std::size_t>(channel)] : nullptr;
    return stage && (!textured || (stage->active && stage->texture)) ? stage : nullptr;
}

bool nMaterial::IsChannelActive(Channel channel) const
{
    const TextureStage* stage = GetChannelStage(channel);
    return stage && stage->active;
}

const char* nMaterial::ChannelName(Channel channel)
{
    // Indexed by the channel's value, so the order must follow the `Channel` enum.
    static constexpr std::array<const char*, channel_count> names = {"None",     "Diffuse",    "Decal",
                                                                     "Opacity",  "Specular",   "Glossiness",
                                                                     "Normal",   "Reflection", "Self-Illum (Emissive)",
                                                                     "Lightmap", "Blend RGB"};
    return IsChannel(channel) ? names[static_cast<std::size_t>(channel)] : "Invalid";
}
