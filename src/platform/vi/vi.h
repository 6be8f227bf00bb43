#pragma once

// The console's video interface: it puts an external frame buffer on the TV and keeps the beat of the retraces,
// 60 a second, or 50 in PAL.

#include <cstdint>

enum VITvFormat : std::uint32_t { VI_NTSC = 0, VI_PAL = 1, VI_MPAL = 2, VI_EURGB60 = 5 };

/// A video mode. The TV here draws whole frames and stretches them to its own shape, so `VIConfigure` needs only the
/// format; the sizes are for those who draw.
struct GXRenderModeObj {
    VITvFormat format = VI_NTSC;
    bool progressive = false;
    std::uint16_t fbWidth = 0;   ///< Of both frame buffers, in pixels.
    std::uint16_t efbHeight = 0; ///< Lines of the embedded frame buffer.
    std::uint16_t xfbHeight = 0; ///< Lines of an external one.
    std::uint16_t viXOrigin = 0; ///< The picture's place and size in the video signal.
    std::uint16_t viYOrigin = 0;
    std::uint16_t viWidth = 0;
    std::uint16_t viHeight = 0;
};

constexpr GXRenderModeObj GXNtsc480IntDf{VI_NTSC, false, 640, 480, 480, 40, 0, 640, 480};
constexpr GXRenderModeObj GXNtsc480Prog{VI_NTSC, true, 640, 480, 480, 40, 0, 640, 480};
constexpr GXRenderModeObj GXMpal480IntDf{VI_MPAL, false, 640, 480, 480, 40, 0, 640, 480};
constexpr GXRenderModeObj GXMpal480Prog{VI_MPAL, true, 640, 480, 480, 40, 0, 640, 480};
constexpr GXRenderModeObj GXEurgb60Hz480IntDf{VI_EURGB60, false, 640, 480, 480, 40, 0, 640, 480};
constexpr GXRenderModeObj GXEurgb60Hz480Prog{VI_EURGB60, true, 640, 480, 480, 40, 0, 640, 480};
constexpr GXRenderModeObj GXPal528IntDf{VI_PAL, false, 640, 528, 528, 40, 23, 640, 528};

/// Switches the TV on, black, and starts the retraces afresh without callbacks. Where the host has no usable OpenGL,
/// the program ends with a message and status 1.
void VIInit();
void VIConfigure(const GXRenderModeObj* mode);

/// The format that the console's settings name.
VITvFormat VIGetTvFormat();
/// Whether a cable that carries progressive video is plugged in: always.
bool VIGetDTVStatus();

/// Shown from the first retrace after `VIFlush`.
void VISetNextFrameBuffer(void* frame_buffer);
/// The screen goes black at the first retrace after `VIFlush`, and comes back at the next retrace without one.
void VISetBlack(bool black);
/// In tenths. The runtime only ever asks for 10, which is neutral, so this does nothing.
inline void VISetGamma(int) {}
void VIFlush();

/// Returns at once before `VIInit`.
void VIWaitForRetrace();
std::uint32_t VIGetRetraceCount();

using VIRetraceCallback = void (*)(std::uint32_t retrace_count);

/// Called as an interrupt at each retrace; what it flushes is shown by that same retrace.
void VISetPreRetraceCallback(VIRetraceCallback callback);
/// Called as an interrupt once the retrace has changed the picture.
void VISetPostRetraceCallback(VIRetraceCallback callback);
