/*
 * Remembers which frame buffer the TV shows, and turns the graphics device's frame for it into
 * window pixels, a picture or a PNG file. The frame is looked up anew through FindShownFrame at
 * each use; when there is none, the result is black. OpenGL work on the device's frames runs
 * inside Device::Lend.
 */
#include "platform/tv/tv.h"

#include "platform/console.h"
#include "platform/gx/host/device.h"
#include "platform/tv/screen.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

namespace console {
namespace {

constexpr int screenshot_height = 480;
constexpr GXColor black{0, 0, 0, 255};

// Serves as a key for FindFrame and is not read through here.
const void* shown_buffer = nullptr;

const gx::Frame* FindShownFrame()
{
    gx::Device* device = gx::FindDevice();
    return device ? device->FindFrame(shown_buffer) : nullptr;
}

TvPicture BlackPicture(int width, int height)
{
    return {width, height, std::vector(static_cast<std::size_t>(width) * height, black)};
}

// Row 0 of the surface becomes the picture's top row, with no turning over. Pixels of four bytes
// leave no padding between rows under OpenGL's default packing.
TvPicture ReadSurface(const gx::Surface& surface, int width, int height)
{
    TvPicture picture = BlackPicture(width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.framebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
    // The frame's own alpha is dropped, or it would make parts of a PNG see-through.
    for (GXColor& pixel : picture.pixels)
        pixel.a = black.a;
    return picture;
}

/// Stretches the frame over a part of the frame buffer bound for drawing. A negative height turns it over.
void Stretch(const gx::Frame& frame, const gx::Rectangle& to)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.surface.framebuffer);
    glBlitFramebuffer(0, 0, frame.width, frame.height, to.left, to.top, to.left + to.width, to.top + to.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

// Clears whatever is bound for drawing, so the window's frame buffer must be bound first.
void ClearWindow()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

TvPicture TakeScreenshot()
{
    TvPicture picture = BlackPicture(TvWidthFor(screenshot_height), screenshot_height);
    if (const gx::Frame* frame = FindShownFrame()) {
        // A frame was found, so the device is there.
        gx::FindDevice()->Lend([&] {
            const gx::Surface stretched(picture.width, picture.height);
            Stretch(*frame, {0, 0, picture.width, picture.height});
            picture = ReadSurface(stretched, picture.width, picture.height);
        });
    }
    return picture;
}

} // namespace

void ShowOnTv(const void* frame_buffer)
{
    shown_buffer = frame_buffer;
}

std::uint64_t GetTvSerial()
{
    const gx::Frame* frame = FindShownFrame();
    return frame ? frame->serial : 0;
}

int TvWidthFor(int height)
{
    // Both divisions round up: 480 rows give 7688 / 9 = 854 on a wide screen and 1922 / 3 = 640
    // otherwise.
    return GetConfig().settings.widescreen ? (height * 16 + 8) / 9 : (height * 4 + 2) / 3;
}

gx::Rectangle FitTvInto(int width, int height)
{
    // At 4:3, an area of 320 x 480 has a full width of 640, so the picture shrinks to 320 x 240
    // with bars of 120 above and below. The lower bounds of 1 keep the divisor from being zero and
    // the rectangle from being empty when the area has no height or width.
    const int full_width = std::max(TvWidthFor(height), 1);
    const int fitted_width = std::max(std::min(width, full_width), 1);
    const int fitted_height = std::max(height * fitted_width / full_width, 1);
    return {(width - fitted_width) / 2, (height - fitted_height) / 2, fitted_width, fitted_height};
}

void PaintTv(int window_width, int window_height)
{
    gx::Device* device = gx::FindDevice();
    if (!device) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        return ClearWindow();
    }

    device->Lend([&] {
        const gx::Frame* frame = FindShownFrame();
        const gx::Rectangle area = FitTvInto(window_width, window_height);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A picture that fills the window covers every pixel, so clearing is needed just for bars
        // or a missing frame.
        if (!frame || area != gx::Rectangle{0, 0, window_width, window_height})
            ClearWindow();
        // A window's rows count from the bottom.
        if (frame)
            Stretch(*frame, {area.left, window_height - area.top, area.width, -area.height});
    });
}

TvPicture ReadTv()
{
    const gx::Frame* frame = FindShownFrame();
    // With no frame to give a size, the black picture takes that of the current copy settings.
    if (!frame)
        return BlackPicture(gx::state.copy.width, gx::state.copy.height);

    TvPicture picture;
    // Read at the frame's own size, unlike a screenshot, which is stretched to the TV's shape.
    gx::FindDevice()->Lend([&] { picture = ReadSurface(frame->surface, frame->width, frame->height); });
    return picture;
}

bool SaveScreenshot(const std::string& path)
{
    const TvPicture picture = TakeScreenshot();
    std::string png;
    const auto write = [](void* to, void* bytes, int size) {
        // Appends, since the encoder may hand over its output in several pieces.
        static_cast<std::string*>(to)->append(static_cast<char*>(bytes), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(write, &png, picture.width, picture.height, sizeof(GXColor), picture.pixels.data(),
                                0)) {
        // The encoder reports no cause of its own, and callers expect one in errno.
        errno = ENOMEM;
        return false;
    }
    // Through stdio, so that a pipe or a device takes it as well as a file.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Kept because a successful fclose may still change errno. When fclose itself fails, as it can
    // while flushing the last buffered bytes, its own cause stands.
    const int error = errno;
    if (std::fclose(file) != 0)
        return false;
    errno = error;
    return written;
}

} // namespace console
