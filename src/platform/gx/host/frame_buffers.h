#pragma once

#include "platform/gx/host/gl_object.h"
#include "platform/gx/host/memory_cache.h"
#include "platform/gx/state.h"

namespace gx {

/// A picture that the host can draw on and copy from.
struct Surface {
    /// `depth` is a depth buffer of the same size, or 0 for none. The surface is left bound.
    Surface(int width, int height, GLuint depth = 0);

    GlRenderbuffer color;
    GlFramebuffer framebuffer;
};

/// What was copied to an external frame buffer. The picture starts at the surface's origin, top row first.
struct Frame {
    Surface surface;
    int width = 0;
    int height = 0;
    std::uint64_t serial = 0; ///< Differs from copy to copy, and is never 0.
};

/// The embedded frame buffer, and the pictures of the external ones. Clearing and copying obey the host's scissor and
/// write masks, which the caller sets.
class FrameBuffers {
public:
    FrameBuffers();

    void BindEmbedded() const { glBindFramebuffer(GL_FRAMEBUFFER, embedded.framebuffer); }

    /// With `discard` the embedded colours are about to be cleared, so the two trade surfaces and no pixel moves.
    void CopyTo(const void* external, const DisplayCopy& copy, bool discard);

    void Clear(const DisplayCopy& copy, bool color) const;

    /// Null when nothing was copied there.
    const Frame* Find(const void* external);

    void Forget(const void* start, std::size_t size) { frames.Erase(start, size); }

private:
    Frame& FindOrAdd(const void* external);

    GlRenderbuffer depth; ///< Shared by all surfaces, since any of them may become the embedded one.
    Surface embedded;
    MemoryCache<Frame> frames;
};

} // namespace gx
