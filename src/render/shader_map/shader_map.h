#pragma once

#include "engine/material/shader_map_base.h"
#include "render/shader_map/shader_block.h"

/// How a material is shaded, as a graph of blocks. Each sink names the block that gives one property of the surface.
/// The map owns every block that can be reached from a sink.
class nShaderMap final : public nShaderMapBase {
public:
    enum class ShaderSinkType : std::uint32_t {
        Normal,
        Diffuse,
        Modulate,
        Specular,
        Glossiness,
        Constant, ///< Light that the surface gives off.
        Opacity,
    };

    static constexpr std::size_t sink_count = static_cast<std::size_t>(ShaderSinkType::Opacity) + 1;

    nShaderMap() = default;
    ~nShaderMap() override { Free(); }
    nShaderMap(const nShaderMap&) = delete;
    nShaderMap& operator=(const nShaderMap&) = delete;

    /// Null when it is not set, or is no sink.
    nShaderBlock* GetSink(ShaderSinkType sink) const;
    /// Takes over `block`, which was made with `new`, and all that it reads. Blocks that can no longer be reached
    /// become the caller's.
    void SetSink(ShaderSinkType sink, nShaderBlock* block) { sinks[static_cast<std::size_t>(sink)] = block; }
    /// Deletes all blocks and clears the sinks.
    void Free();

    /// Appends `block` and all that it reads, each after its inputs, leaving out those that `list` holds.
    static void GatherBlockList(nShaderBlockList& list, nShaderBlock* block);

    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

    nVector2 position; ///< Its place in an editor.

private:
    std::array<nShaderBlock*, sink_count> sinks{};
};
