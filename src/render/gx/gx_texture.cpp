/*
 * Gives textures their GX form, either by swizzling a picture to RGBA8 or by binding a cooked file
 * that stays in memory as it was read, and later refreshes the swizzled ones. `BlitToTexture` only
 * queues a change; the texels are rewritten when `ProcessTextureUpdateQueue` runs, as it does on
 * each round of the dynamic thread's loop. `texture_update_mutex` guards the queue, and a
 * texture's `update_queued` flag stands for its one entry there. Releasing a texture drops that
 * entry first, because it points to the texture.
 */
#include "foundation/io/stream.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "platform/gx/gx.h"
#include "platform/gx/texture_format.h"
#include "platform/os/cache.h"
#include "platform/tpl/tpl.h"
#include "render/gx/gx_frame_queue.h"
#include "render/gx/gx_renderer.h"
#include "render/gx/gx_resources.h"
#include "render/gx/gx_swizzle.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using TextureData = nWiiGXRenderer::GX_TextureData;

constexpr unsigned replacement_size = 8;
constexpr std::size_t texel_size = 4;

// The size comes from the GX object, so `GXInitTexObj` has to run first, and `rows` must hold 4
// bytes for each texel of that size.
void StoreTexels(TextureData& data, const std::uint8_t* rows)
{
    SwizzleTexture(data.pixels.get(), rows, GX_TF_RGBA8, data.object.width, data.object.height);
}

// Guards `StoreTexels`, which reads as many texels as the object has: a smaller picture would be
// read past its end.
bool HasSize(const TextureData& data, unsigned width, unsigned height)
{
    return width == static_cast<unsigned>(data.object.width) && height == static_cast<unsigned>(data.object.height);
}

/// The upload takes A, R, G, B bytes, but the texture's picture may have been refilled since in another order, such as
/// the B, G, R, A of a file's reader.
void StorePicture(TextureData& data, const nPicture& picture)
{
    const std::span<const std::uint8_t> bytes = picture.GetData();
    if (picture.GetPixelFormat() == nPixelFormat::ARGB8)
        return StoreTexels(data, bytes.data());

    std::vector<std::uint8_t> texels(bytes.size());
    nPixelFormat::ConvertPixels(bytes.data(), picture.GetPixelFormat(), texels.data(), nPixelFormat::ARGB8,
                                bytes.size() / texel_size);
    StoreTexels(data, texels.data());
}

void ApplyUpdate(const nWiiGXTextureUpdate& update)
{
    const nTexture* texture = update.texture;
    TextureData* data = GXDataOf(texture);
    if (!data)
        return;

    // Cleared even if nothing is stored below; otherwise later blits would take an update for
    // queued and never add one.
    data->update_queued = false;
    // An update without texels had the texture's own picture as its source. That is read only now,
    // so its size and pixel order are checked again.
    if (!update.texels.empty())
        StoreTexels(*data, update.texels.data());
    else if (texture->IsDrawable() && HasSize(*data, texture->GetWidth(), texture->GetHeight()))
        StorePicture(*data, *texture);
}

/// The size of the file; 0 when it cannot be read.
std::size_t ReadIntoMEM2(const char* path, WiiMEM2Array<std::uint8_t>& bytes)
{
    nStream stream;
    if (!stream.OpenRead(path))
        return 0;
    const std::uint32_t size = stream.Size();
    bytes = MakeWiiMEM2Array<std::uint8_t>(size);
    if (!bytes || stream.Read(bytes.get(), size) != size)
        return 0;
    DCFlushRange(bytes.get(), size);
    return size;
}

GXTexWrapMode CookedWrapMode(const nTexture& texture, GXTexWrapMode in_file)
{
    const char* name = texture.name.c_str();
    const bool is_toon_ramp = name && std::strstr(name, toon_ramp_file);
    // Only repeat survives, so a mirrored texture is clamped too, and a toon ramp is clamped
    // whatever its file says.
    return in_file == GX_REPEAT && !is_toon_ramp ? GX_REPEAT : GX_CLAMP;
}

} // namespace

bool nWiiGXRenderer::SetupTexture(nTexture* texture)
{
    if (texture->renderer_data)
        return true;

    nSystemScope area(Area::Renderer);
    if (texture->isValid()) {
        LOG_HEADING << "Setting up texture '" << texture->name << "' (" << texture->GetWidth() << "x"
                    << texture->GetHeight() << ").";
    } else {
        LOG_ERROR << "Uploading default texture in place of '" << texture->name << "'.";
        texture->AllocAs(replacement_size, replacement_size, nPixelFormat::RGBA8);
        texture->Fill(1, 1, 0, 1);
    }

    const auto w = static_cast<int>(texture->GetWidth());
    const auto h = static_cast<int>(texture->GetHeight());
    auto data = std::make_unique<GX_TextureData>();
    data->pixels = MakeWiiMEM2Array<std::uint8_t>(gx::TextureSize(GX_TF_RGBA8, w, h));
    if (!data->pixels || !texture->Convert(nPixelFormat::ARGB8)) {
        LOG_ERROR << "No memory for texture '" << texture->name << "'.";
        return false;
    }

    // A dynamic texture is not stubbed below, because `ApplyUpdate` may read its picture again.
    const bool dynamic = texture->flags & nTexture::Dynamic;
    const GXTexWrapMode wrap = dynamic ? GX_CLAMP : GX_REPEAT;
    GXInitTexObj(&data->object, data->pixels.get(), w, h, GX_TF_RGBA8, wrap, wrap, false);
    StoreTexels(*data, texture->GetData().data());
    if (!dynamic)
        texture->Stub(w, h);
    texture->renderer_data = std::move(data);
    return true;
}

bool nWiiGXRenderer::LoadCookedTexture(nTexture* texture, const char* path)
{
    if (texture->renderer_data)
        return true;

    nSystemScope area(Area::Renderer);
    auto data = std::make_unique<GX_TextureData>();
    const std::size_t size = ReadIntoMEM2(path, data->file);
    TPLPalette palette;
    // A failed read has no check of its own and arrives here as size 0.
    if (!TPLBind(&palette, data->file.get(), size)) {
        LOG_ERROR << "Cooked texture '" << path << "' is missing or damaged.";
        return false;
    }

    const TPLImage& image = *TPLGet(&palette, 0);
    // The object points into `data->file`, so the file's bytes have to live as long as the
    // texture's data. `pixels` stays null, which makes `BlitToTexture` pass over cooked textures.
    GXInitTexObj(&data->object, image.data.data(), image.width, image.height, image.format,
                 CookedWrapMode(*texture, image.wrap_s), CookedWrapMode(*texture, image.wrap_t), image.mipmap);
    GXInitTexObjMaxLOD(&data->object, image.max_lod);
    texture->Stub(image.width, image.height);
    texture->renderer_data = std::move(data);
    return true;
}

void nWiiGXRenderer::ReleaseTexture(nTexture* texture)
{
    const nMutexLock lock(texture_update_mutex);
    if (const GX_TextureData* data = GXDataOf(texture); data && data->update_queued)
        std::erase_if(texture_updates, [&](const nWiiGXTextureUpdate& update) { return update.texture == texture; });
    texture->renderer_data.reset();
}

void nWiiGXRenderer::BlitToTexture(nTexture* texture, const void* pixels, unsigned w, unsigned h, unsigned, unsigned)
{
    GX_TextureData* data = GXDataOf(texture);
    if (!pixels || !data || !data->pixels || !HasSize(*data, w, h))
        return;

    const nMutexLock lock(texture_update_mutex);
    // A texture that is blitted several times before the queue runs gets a single entry, made by
    // the first blit.
    if (!std::exchange(data->update_queued, true))
        texture_updates.push_back({texture, pixels});
    // The texture's own picture needs no copy: `ApplyUpdate` takes what it holds when the queue
    // runs.
    if (pixels == texture->GetData().data())
        return;

    // Other pixels may not last until the end of the frame, so they are copied.
    const auto update = std::find_if(texture_updates.rbegin(), texture_updates.rend(),
                                     [&](const nWiiGXTextureUpdate& queued) { return queued.texture == texture; });
    // A repeated blit from the same address overwrites the earlier copy, so its latest texels win.
    // For a texture of 64 x 64 the copy takes 4 * 64 * 64 = 16384 bytes.
    if (update != texture_updates.rend() && update->source == pixels) {
        const auto* bytes = static_cast<const std::uint8_t*>(pixels);
        update->texels.assign(bytes, bytes + texel_size * w * h);
    }
}

void nWiiGXRenderer::ProcessTextureUpdateQueue()
{
    // Held for the whole pass, so that no blit changes an entry's texels and `ReleaseTexture`
    // frees no data while they are being applied.
    const nMutexLock lock(texture_update_mutex);
    for (const nWiiGXTextureUpdate& update : texture_updates)
        ApplyUpdate(update);
    texture_updates.clear();
    NotifyTexturesUpdated();
}

void WiiGXDynamicThread::Execute()
{
    for (;;) {
        // Comes before the first `Suspend`, so updates that were queued before the thread started
        // are not left waiting.
        renderer.ProcessTextureUpdateQueue();
        Suspend();
    }
}
