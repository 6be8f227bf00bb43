/*
 * Holds the embedded frame buffer and, for each external address, a surface with the picture last
 * copied there. A copy either trades surfaces or blits, takes a new serial, and binds the embedded
 * surface again, because later draws and clears go to whatever is bound.
 */
#include "platform/gx/host/frame_buffers.h"

namespace gx {
namespace {

std::uint64_t last_serial = 0;

void Allocate(GLuint renderbuffer, GLenum format, int width, int height)
{
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
}

GlRenderbuffer MakeDepthBuffer()
{
    GlRenderbuffer depth;
    Allocate(depth, GL_DEPTH_COMPONENT24, frame_buffer_width, frame_buffer_height);
    return depth;
}

} // namespace

Surface::Surface(int width, int height, GLuint depth)
{
    Allocate(color, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

// The depth buffer must exist before the surface that attaches it, which the order of the members
// ensures.
FrameBuffers::FrameBuffers() : depth(MakeDepthBuffer()), embedded(frame_buffer_width, frame_buffer_height, depth) {}

void FrameBuffers::CopyTo(const void* external, const DisplayCopy& copy, bool discard)
{
    Frame& frame = FindOrAdd(external);
    frame.width = copy.width;
    frame.height = copy.height;
    frame.serial = ++last_serial;
    if (discard) {
        // Each framebuffer object travels with its colour buffer, so attachments stay right. The
        // embedded surface now shows an older picture, or nothing defined if the frame is new;
        // depth is shared and survives.
        std::swap(frame.surface, embedded);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, embedded.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame.surface.framebuffer);
        glBlitFramebuffer(0, 0, copy.width, copy.height, 0, 0, copy.width, copy.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    BindEmbedded();
}

void FrameBuffers::Clear(const DisplayCopy& copy, bool color) const
{
    const auto [red, green, blue, alpha] = ToRow(copy.clear_color);
    glClearColor(red, green, blue, alpha);
    // Scales 24-bit depth to OpenGL's 0 to 1, so `GX_MAX_Z24` clears to 1.0.
    glClearDepth(static_cast<double>(copy.clear_depth) / GX_MAX_Z24);
    glClear(GL_DEPTH_BUFFER_BIT | (color ? GL_COLOR_BUFFER_BIT : 0));
}

const Frame* FrameBuffers::Find(const void* external)
{
    const auto* known = frames.Find(external);
    return known ? &known->value : nullptr;
}

/// Only the buffer's address matters: its memory is never touched.
Frame& FrameBuffers::FindOrAdd(const void* external)
{
    if (auto* known = frames.Find(external))
        return known->value;
    // Full size whatever the copy's size, since a trade may make it the embedded surface.
    return frames.Insert(external, 1, {Surface(frame_buffer_width, frame_buffer_height, depth)}).value;
}

} // namespace gx
