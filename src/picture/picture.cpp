/*
 * Manages a picture's memory, size and format. `pixels` points either into `storage`, which the
 * picture owns, or to a caller's buffer given to `SetData`, which it never frees. `AllocAs` is the
 * way to owned memory, and `Clone` and `Convert` build on it.
 */
#include "picture/picture.h"

#include <cstring>

std::size_t nPicture::StorageSize(unsigned width, unsigned height, const nPixelFormatDescription& format)
{
    const std::uint64_t count = std::uint64_t{width} * height;
    // The count is tested alone first, so that the second product can't overflow. A result of 0
    // stands for both an empty and an oversized picture.
    const bool fits = count <= max_bytes && count * format.BytesPerPixel() <= max_bytes;
    return fits ? count * format.BytesPerPixel() : 0;
}

bool nPicture::AllocAs(unsigned new_width, unsigned new_height, const nPixelFormatDescription& new_format,
                       nPixelBuffer buffer)
{
    // Same size and depth: the memory stays and its contents are not cleared. Callers that need
    // zeros call `FreeData` first.
    if (!buffer && pixels && new_width == width && new_height == height && new_format.bits == format.bits) {
        format = new_format;
        return true;
    }

    FreeData();
    const std::size_t size = StorageSize(new_width, new_height, new_format);
    if (size == 0)
        return false;
    if (!buffer)
        buffer = std::make_unique<std::uint8_t[]>(size);
    // Must come before `storage` takes the buffer, as `SetData` frees the current storage and
    // would destroy the new pixels with it.
    SetData(buffer.get(), new_width, new_height, new_format);
    storage = std::move(buffer);
    return true;
}

void nPicture::SetData(void* buffer, unsigned new_width, unsigned new_height, const nPixelFormatDescription& new_format)
{
    if (!buffer)
        return;
    // Passing the current pixels again only changes their description, so they must survive.
    if (buffer != pixels)
        FreeData();
    pixels = static_cast<std::uint8_t*>(buffer);
    width = new_width;
    height = new_height;
    format = new_format;
    is_stub = false;
}

void nPicture::Clone(const nPicture& other)
{
    if (&other == this)
        return;
    Free();
    if (other.is_stub)
        Stub(other.width, other.height);
    else if (other.isValid() && AllocAs(other.width, other.height, other.format))
        std::memcpy(pixels, other.pixels, DataSize());
}

void nPicture::Stub(unsigned new_width, unsigned new_height)
{
    Free();
    width = new_width;
    height = new_height;
    is_stub = true;
}

void nPicture::FreeData()
{
    storage.reset();
    pixels = nullptr;
}

void nPicture::Free()
{
    FreeData();
    width = height = 0;
    format = nPixelFormat::NONE;
    is_stub = false;
}

bool nPicture::Convert(const nPixelFormatDescription& target)
{
    if (target == format)
        return true;
    if (target.bits == 0) {
        Free();
        return true;
    }
    const std::size_t size = StorageSize(width, height, target);
    if (!isValid() || target.real || size == 0)
        return false;

    const std::size_t count = std::size_t{width} * height;
    if (format.Is8888() && target.Is8888()) {
        // Both formats have four bytes per pixel, so conversion works in place, also in a caller's
        // buffer.
        nPixelFormat::ConvertPixels(pixels, format, pixels, target, count);
        format = target;
        return true;
    }
    auto converted = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    nPixelFormat::ConvertPixels(pixels, format, converted.get(), target, count);
    return AllocAs(width, height, target, std::move(converted));
}
