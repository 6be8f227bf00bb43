/*
 * Opens the console's video and turns the engine's matrices, viewport and clears into GX calls.
 * OpenVideo depends on its order: the render mode is chosen first, the frame buffers take their
 * size from it, GX and VI start next, and the frame queue gets two of the buffers before the
 * default states are set. The mode kept in render_mode_storage is shared by all of this, and later
 * by SetViewport.
 */
#include "render/gx/gx_renderer.h"

#include "engine/engine.h"
#include "engine/item/camera.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "platform/gx/gx.h"
#include "platform/os/exit.h"
#include "platform/sc/settings.h"
#include "render/gx/gx_frame_queue.h"
#include "render/gx/gx_resources.h"

namespace {

constexpr unsigned item_stack_capacity = 2048;
constexpr int dynamic_thread_priority = 1;
constexpr int scratch_xfb = 2;

// The picture leaves out the edges that a TV may hide.
constexpr std::uint16_t frame_width = 640;
constexpr std::uint16_t frame_height = 456;
constexpr float standard_width = 608;
constexpr float widescreen_width = 832;

/// Where the picture lies in the video signal.
struct Placement {
    std::uint16_t x, y, width, height;
};

/// Each for 4:3, then for 16:9.
constexpr Placement placements_60_hz[] = {{25, 12, 670, 456}, {17, 12, 686, 456}};
// Each placement is centred on a line of 720 pixels: 27 + 666 + 27 here, 25 + 670 + 25 at 60 Hz.
// The height also becomes that of the external frame buffer.
constexpr Placement placements_50_hz[] = {{27, 16, 666, 542}, {19, 16, 682, 542}};

/// The engine looks along +z, GX along -z.
constexpr nMatrix4 flip_z_mtx = nMatrix4::ScaleMatrix({1, 1, -1});

bool IsWidescreen()
{
    return SCGetAspectRatio() == SC_ASPECT_RATIO_16x9;
}

const GXRenderModeObj& StandardMode(VITvFormat format, bool progressive)
{
    switch (format) {
    case VI_NTSC: return progressive ? GXNtsc480Prog : GXNtsc480IntDf;
    case VI_MPAL: return progressive ? GXMpal480Prog : GXMpal480IntDf;
    case VI_PAL:
    case VI_EURGB60:
        // Both European formats follow the console's 60 Hz setting. Without it the mode is
        // interlaced, whatever `progressive` says.
        if (!SCGetEuRgb60Mode())
            return GXPal528IntDf;
        return progressive ? GXEurgb60Hz480Prog : GXEurgb60Hz480IntDf;
    }
    OSPanic("gx_renderer", __LINE__, "invalid TV format!\n");
}

void LogVideoMode(const GXRenderModeObj& mode)
{
    LOG_INFO << "------------- VIDEO MODE";
    LOG_INFO << "fbWidth=" << mode.fbWidth;
    LOG_INFO << "efbHeight=" << mode.efbHeight;
    LOG_INFO << "xfbHeight=" << mode.xfbHeight;
    LOG_INFO << "viXOrigin=" << mode.viXOrigin;
    LOG_INFO << "viYOrigin=" << mode.viYOrigin;
    LOG_INFO << "viWidth=" << mode.viWidth;
    LOG_INFO << "viHeight=" << mode.viHeight;
    LOG_INFO << "xFBmode=" << (mode.progressive ? 0 : 1); // One field, or two.
    // 456 / 456 = 1 at 60 Hz; at 50 Hz 542 / 456, about 1.19, as the picture is stretched to more
    // lines.
    LOG_INFO << "yScale=" << static_cast<double>(mode.xfbHeight) / mode.efbHeight;
    LOG_INFO << "allocating a FB of size " << mode.fbWidth << " x " << mode.xfbHeight;
}

} // namespace

void Matrix4ToGX(const nMatrix4& matrix, Mtx44 out, bool transpose)
{
    // Row 1, column 2 comes from m[6], or from m[9] when transposed.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row][column] = matrix.m[transpose ? 4 * column + row : 4 * row + column];
}

nWiiGXRenderer::nWiiGXRenderer(nEngine& owner, bool make_current) : nRenderer(owner, make_current)
{
    nSystemScope area(Area::Renderer);
    AllocateItemStack(item_stack_capacity);
}

nWiiGXRenderer::~nWiiGXRenderer()
{
    // Without an opened video there is no queue to stop. The members, xfb_block among them, are
    // destroyed after this body, so the queue ends before its buffers go.
    if (render_mode)
        StopFrameQueue();
}

bool nWiiGXRenderer::OpenVideo(unsigned, unsigned, char, nVideoMode)
{
    nSystemScope area(Area::Renderer);
    SetupVideoModeOfficial(render_mode);
    nCamera::global_aspect_ratio = 1;
    LogVideoMode(*render_mode);
    AllocateFrameBuffers();

    GXInit();
    VIConfigure(render_mode);
    StartFrameQueue(xfb[0], xfb[1], gx_dynamic_thread);
    // An interlaced picture settles only after both of its fields.
    if (!render_mode->progressive)
        VIWaitForRetrace();

    SetupDefaultRenderStates();
    VISetBlack(false);
    gx_dynamic_thread.Create();
    gx_dynamic_thread.SetPriority(dynamic_thread_priority);
    video_open = true;
    return true;
}

void nWiiGXRenderer::SetupVideoModeOfficial(GXRenderModeObj*& mode)
{
    VIInit();
    SCInit();
    tv_format = VIGetTvFormat();
    // A copy, because the fields changed below must not alter the library's own mode. Progressive
    // scan needs both a DTV connection and the user's setting.
    render_mode_storage = StandardMode(tv_format, VIGetDTVStatus() && SCGetProgressiveMode());
    mode = &render_mode_storage;

    // The chosen mode decides, not tv_format, since a PAL console may run at 60 Hz. IsWidescreen
    // serves as the index: false is 0, the 4:3 entry.
    const Placement& placement = (mode->format == VI_PAL ? placements_50_hz : placements_60_hz)[IsWidescreen()];
    mode->fbWidth = frame_width;
    mode->efbHeight = frame_height;
    mode->xfbHeight = placement.height;
    mode->viXOrigin = placement.x;
    mode->viYOrigin = placement.y;
    mode->viWidth = placement.width;
    mode->viHeight = placement.height;
}

void nWiiGXRenderer::AllocateFrameBuffers()
{
    constexpr std::size_t bytes_per_pixel = 2;
    // 2 * 640 * 456 = 583680 bytes at 60 Hz, 693760 at 50 Hz. Both are multiples of 32, so every
    // buffer is aligned to 32 bytes if the block is.
    const std::size_t xfb_size = bytes_per_pixel * render_mode->fbWidth * render_mode->xfbHeight;
    xfb_block = MakeWiiMEM2Array<std::uint8_t>(xfb.size() * xfb_size);
    if (!xfb_block)
        OSPanic("gx_renderer", __LINE__, "No memory for the frame buffers.");
    for (std::size_t i = 0; i < xfb.size(); ++i)
        xfb[i] = &xfb_block[i * xfb_size];
}

void nWiiGXRenderer::SetupDefaultRenderStates()
{
    const GXRenderModeObj& mode = render_mode_storage;
    GXSetDispCopySrc(mode.fbWidth, mode.efbHeight);
    width = IsWidescreen() ? widescreen_width : standard_width;
    height = frame_height;
    SetViewport(0, 0, mode.fbWidth, mode.efbHeight);

    GXSetCopyClear({}, GX_MAX_Z24);
    GXSetBlendMode(GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA);
    GXSetCullMode(GX_CULL_BACK);
    SetupVertexFormat();
}

bool nWiiGXRenderer::LoadWiiExtras()
{
    // A missing ramp comes back as the replacement texture, which would turn everything yellow.
    nTexture* ramp = GetEngine().LoadTexture(toon_ramp_file);
    // Only a cooked texture has a `file`, which tells the real ramp from the replacement.
    const GX_TextureData* data = GXDataOf(ramp);
    toon_texture = data && data->file ? ramp : nullptr;
    return true;
}

void nWiiGXRenderer::ShowFrame()
{
    nSystemScope area(Area::Renderer);
    SubmitFrame();
}

void nWiiGXRenderer::Clear(float r, float g, float b, float, bool depth_only)
{
    // GX clears only in passing, while it copies.
    GXSetCopyClear(ToGXColor({r, g, b, 0}), GX_MAX_Z24);
    // With colour writes off, the clear that comes with the copy reaches only the depth. The copy
    // itself lands in the buffer that the frame queue was not given, so it does not show.
    GXSetColorUpdate(!depth_only);
    GXCopyDisp(xfb[scratch_xfb], true);
    GXSetColorUpdate(true);
}

void nWiiGXRenderer::ApplyView()
{
    nRenderer::ApplyView();
    // Has to follow the base call: the camera's projection passes through SetProjectionMatrix,
    // which records it for single triangles too.
    triangle_projection = nMatrix4::IdentityMatrix();
}

void nWiiGXRenderer::SetProjectionMatrix(const nMatrix4& matrix)
{
    triangle_projection = matrix;
    Mtx44 projection_gx;
    Matrix4ToGX(matrix, projection_gx);
    GXSetProjection(projection_gx, GX_PERSPECTIVE);
}

void nWiiGXRenderer::SetWorldMatrix(const nMatrix4& matrix)
{
    Mtx44 to_view;
    // Applied from right to left: object to world, world to view, then the flip, so a point 5
    // units ahead of the camera ends at z = -5.
    Matrix4ToGX(flip_z_mtx * view_matrix * matrix, to_view);
    // Loaded before the inversion, which overwrites to_view. Normals need the inverse transpose to
    // stay perpendicular to surfaces that are scaled unevenly.
    GXLoadPosMtxImm(to_view, GX_PNMTX0);

    // A flattened object has no inverse; its own matrix then has to do for its normals.
    if (PSMTXInverse(to_view, to_view))
        PSMTXTranspose(to_view, to_view);
    GXLoadNrmMtxImm(to_view, GX_PNMTX0);
}

nVector2 nWiiGXRenderer::GetFrameSize() const
{
    return {frame_width, frame_height};
}

void nWiiGXRenderer::SetViewport(int x, int y, int w, int h)
{
    const float top = static_cast<float>(render_mode_storage.efbHeight) - static_cast<float>(y) - static_cast<float>(h);
    GXSetViewport(static_cast<float>(x), top, static_cast<float>(w), static_cast<float>(h), 0, 1);
    GXSetScissor(x, ToInteger(top), w, h);
}
