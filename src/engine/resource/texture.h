#pragma once

#include "engine/device/renderer_data.h"
#include "foundation/core/value_list.h"
#include "picture/picture.h"

#include <cstdint>
#include <memory>

class nEngine;
class nMediaStream;
class nResourceSet;

/// The pixel format asked of the renderer.
enum class nTextureFormat : int {
    Default,
};

enum class nTextureType : int {
    Default,
};

/// Ties a texture to the video that feeds it.
struct nTextureStreamInterface {
    enum StreamState : int {
        StreamPlaying,
        StreamPaused,
    };

    nMediaStream* stream = nullptr;
    StreamState state = StreamPlaying;
};

/// A picture that the renderer can draw with. After set-up it usually keeps its size but not its pixels.
class nTexture final : public nPicture {
public:
    enum Flag : std::uint32_t {
        Dynamic = 0x1,   ///< The renderer leaves the pixels for later updates, and clamps where it would repeat.
        Canvas = 0x2,    ///< Made to be drawn on.
        NormalMap = 0x4, ///< A material takes its normals from it.
    };

    /// An empty texture that belongs to the engine's current resource set. A null name stands for "tx".
    static nTexture* New(nEngine& engine, const char* name = nullptr, nTextureFormat format = nTextureFormat::Default,
                         nTextureType type = nTextureType::Default, bool canvas = false, float priority = 0.5f);
    /// Releases the texture from the current renderer and takes it out of its set.
    ~nTexture() override;
    nTexture(const nTexture&) = delete;
    nTexture& operator=(const nTexture&) = delete;

    nEngine& GetEngine() const { return engine; }
    /// The set that owns the texture, if any does.
    nResourceSet* GetResourceSet() const { return resource_set; }
    /// Takes the texture out of its set. From here on the caller owns it.
    void LeaveResourceSet();

    /// Hands the texture to the current renderer.
    void RenderSetup();

    /// Lets `dt` ticks pass in the texture's video, which loops.
    void UpdateStreamInterface(int dt);
    /// Does nothing to a still texture.
    void SetStreamInterfaceState(nTextureStreamInterface::StreamState new_state);

    std::uint32_t flags = 0; ///< `Flag`s.
    nTextureFormat texture_format = nTextureFormat::Default;
    nTextureType type = nTextureType::Default;
    float priority = 0.5f;
    std::unique_ptr<nTextureStreamInterface> stream_interface; ///< Null for a still texture.
    std::unique_ptr<nRendererData> renderer_data;              ///< Null until the renderer has taken the texture.

private:
    explicit nTexture(nEngine& owner) : engine(owner) {}

    nEngine& engine;
    nResourceSet* resource_set = nullptr;
    ntLinkedListItem<nTexture*>* resource_entry = nullptr;
};
