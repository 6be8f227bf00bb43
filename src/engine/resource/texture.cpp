/*
 * Ties a texture to its resource set, to the renderer and to the video that may feed it. New
 * appends it to the engine's current set and keeps the list entry, through which LeaveResourceSet
 * later unlinks it.
 */
#include "engine/resource/texture.h"

#include "engine/device/media_stream.h"
#include "engine/device/renderer.h"
#include "engine/engine.h"

nTexture* nTexture::New(nEngine& engine, const char* name, nTextureFormat format, nTextureType type, bool canvas,
                        float priority)
{
    auto* texture = new nTexture(engine);
    texture->name = name ? name : "tx";
    texture->texture_format = format;
    texture->type = type;
    if (canvas)
        texture->flags |= Canvas;
    texture->priority = priority;

    texture->resource_set = &engine.GetResourceSet();
    texture->resource_entry = texture->resource_set->textures.Append(texture);
    return texture;
}

nTexture::~nTexture()
{
    // Members outlive this body, so renderer_data still exists while the renderer lets go.
    engine.GetRenderer().ReleaseTexture(this);
    LeaveResourceSet();
}

void nTexture::LeaveResourceSet()
{
    // The check lets the destructor call this again for a texture that has already left its set.
    if (resource_set)
        resource_set->textures.Erase(resource_entry);
    resource_set = nullptr;
    resource_entry = nullptr;
}

void nTexture::RenderSetup()
{
    CallHook(SetupCallback, "Texture Setup");
    engine.GetRenderer().SetupTexture(this);
}

void nTexture::UpdateStreamInterface(int dt)
{
    if (!stream_interface || !stream_interface->stream ||
        stream_interface->state == nTextureStreamInterface::StreamPaused)
        return;

    nMediaStream& stream = *stream_interface->stream;
    // An ended stream is only rewound in this call; dt is dropped, and playback moves on with the
    // next call.
    if (stream.GetState() == nMediaStream::State::Ended)
        stream.Rewind();
    else
        stream.Update(dt);
}

void nTexture::SetStreamInterfaceState(nTextureStreamInterface::StreamState new_state)
{
    if (stream_interface)
        stream_interface->state = new_state;
}
