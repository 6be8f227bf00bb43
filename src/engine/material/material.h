#pragma once

#include "engine/device/renderer_data.h"
#include "engine/material/physic_material.h"
#include "engine/material/shader_map_base.h"
#include "foundation/core/nstring.h"
#include "foundation/core/weak_ref.h"
#include "foundation/math/color.h"
#include "foundation/math/matrix4.h"

#include <array>
#include <cstdint>
#include <memory>

class nEngine;
class nTexture;

/// How a surface looks and behaves. It belongs to a geometry's material table.
///
/// Call `Setup` before it is first drawn, and `Update` after changing its render word or its stages.
class nMaterial : public nWeakTarget {
public:
    /// What a texture feeds.
    enum class Channel : std::int32_t {
        None,
        Diffuse,
        Decal,
        Opacity,
        Specular,
        Glossiness,
        Normal,
        Reflection,
        SelfIllum,
        Light,
        BlendRGB,
    };

    /// Any combination of the flags below.
    using RenderWord = std::uint32_t;

    enum RenderFlag : RenderWord {
        Shadeless = 0x1,
        Smoothing = 0x2,
        Additive = 0x4,
        DoubleSided = 0x8,
        Wireframe = 0x10,
        VertexColor = 0x20,
        SoftBody = 0x40,
        Subtractive = 0x80,
        ForceVertexNormal = 0x100,
        NormalMapTangent = 0x400,
        ParralaxDisp = 0x1000, ///< Spelt as in the files.
        NoZWrite = 0x2000,
        NoZTest = 0x4000,
        Skinned = 0x8000, ///< Set by a geometry that has a skin; never stored.
        NoFog = 0x10000,
        FixedFunction = 0x20000,
        Toon = 0x40000,
    };

    /// Where a stage's texture coordinates come from.
    enum class UVSource : std::int32_t {
        UVMap = 1, ///< One of the geometry's UV sets.
        LSNormal,  ///< The normal, in item space.
        FrontMap,  ///< The position.
    };

    /// How a stage combines with what is there already.
    enum class Operator : std::int32_t {
        Default,
        Multiply,
        Add,
    };

    /// A texture and the way it is applied.
    struct TextureStage {
        bool active = false;
        Channel channel = Channel::None;
        ntWeakRef<nTexture> texture;
        UVSource uv_source = UVSource::UVMap;
        /// Which of the geometry's sets `UVSource::UVMap` uses.
        std::uint8_t uv_set = 0;
        /// Transforms the coordinates; never stored.
        nMatrix4 uv_matrix;
        /// Repeat, or else clamp.
        bool wrap_u = true;
        bool wrap_v = true;
        Operator op = Operator::Default;
    };

    static constexpr int channel_count = static_cast<int>(Channel::BlendRGB) + 1;
    static constexpr int max_stage_count = 6;
    static constexpr float default_glossiness = 0.4f;
    static constexpr float default_alpha_threshold = 0.1f;
    static constexpr int no_debug_channel = -1;

    /// When set to a channel's value, `Setup` shows that channel's texture in place of all others.
    static inline int debug_channel = no_debug_channel;

    explicit nMaterial(nEngine& owner) : engine(owner) {}
    nMaterial(const nMaterial&) = delete;
    nMaterial& operator=(const nMaterial&) = delete;
    ~nMaterial();

    /// Back to the look of a new material. The name, the shader's name, the physical values and the renderer's data
    /// stay.
    void Reset();
    /// Has the renderer create its data, unless that exists, then updates.
    void Setup();
    /// Rebuilds the channel table, decides whether the material is blended, and tells the renderer.
    void Update();
    /// Deactivates UV-mapped stages that lack a texture or a valid UV set, and rebuilds the channel table.
    void UpdatePSRayLUT();

    /// The first stage bound to `channel`, active or not, as of the last update; null when there is none.
    /// With `textured`, also null unless that stage is active and has a texture.
    TextureStage* GetChannelStage(Channel channel, bool textured = false) const;
    bool IsChannelActive(Channel channel) const;
    /// The name shown in messages; "Invalid" for a value that is no channel.
    static const char* ChannelName(Channel channel);

    /// Resets the material and reads a `<Material>` tag; false, and nothing changes, for any other tag.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    nEngine& engine;
    nString name;
    nPhysicMaterial physic;

    RenderWord render_word = 0;
    /// Drawn after the opaque materials: additive, subtractive or with an opacity texture. Set by `Update`.
    bool blended = false;

    nColor diffuse = nColor::White;
    nColor specular = nColor::White;
    nColor self_illumination = nColor::Black;
    nColor ambient = nColor::White;
    float glossiness = default_glossiness;
    float opacity = 1.0f;
    float reflection = 0.0f;
    /// The index of refraction.
    float ior = 1.0f;
    /// Pixels are drawn only where their alpha is greater.
    float alpha_threshold = default_alpha_threshold;
    /// Despite its name, the cosine of the widest angle between polygons whose normals are smoothed together.
    float max_smoothing_angle = 0.0f;

    std::array<TextureStage, max_stage_count> stages;
    /// How many stages were read from a file since the last `Reset`. Any of `stages` may be in use, whatever it says.
    unsigned stage_count = 0;

    /// The name of a renderer shader.
    nString shader;
    std::unique_ptr<nShaderMapBase> shader_map;
    /// The renderer's own, from its `SetupMaterial` to its `ReleaseMaterial`.
    std::unique_ptr<nRendererData> renderer_data;

private:
    void ShowOnlyChannel(Channel channel);

    std::array<TextureStage*, channel_count> channel_table{};
};

using nTextureStage = nMaterial::TextureStage;
