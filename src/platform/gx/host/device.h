#pragma once

#include "platform/gx/host/frame_buffers.h"
#include "platform/gx/host/meshes.h"
#include "platform/gx/host/programs.h"
#include "platform/gx/host/raster.h"
#include "platform/gx/host/textures.h"
#include "platform/os/cache.h"

#include <functional>

namespace gx {

/// The graphics processor, played by OpenGL. It needs the TV's context, makes no console call that could deliver an
/// interrupt, and may be used from any console thread, since all of them are the host's main thread.
class Device final : console::MemoryObserver {
public:
    Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device();

    /// Adds to the batch of immediate primitives, which is drawn once something comes that cannot join it.
    void DrawPrimitive(const DrawState& draw, GXPrimitive primitive, const VertexReader& reader,
                       std::span<const std::uint8_t> vertices);
    void DrawList(const DrawState& draw, std::span<const std::uint8_t> list, const VertexArray& positions);
    void CopyDisplay(const void* external, const DisplayCopy& copy, bool clear_depth, bool clear_color);
    void Flush();

    const Frame* FindFrame(const void* external) { return frame_buffers.Find(external); }

    /// Lends OpenGL to the TV, which may bind frame buffers, clear, blit and read pixels.
    void Lend(const std::function<void()>& use);

private:
    void OnMemoryFlushed(const void* start, std::size_t size) override;
    void OnMemoryFreed(const void* watched) override;

    void Apply(const DrawState& draw);
    void DrawBatch();

    RasterUnit raster;
    ProgramCache programs;
    TextureCache textures;
    MeshCache meshes;
    FrameBuffers frame_buffers;

    Triangles batch;
    DrawState batch_state; ///< The host is in this state for as long as the batch is not empty.
    TriangleBuffers batch_buffers;
};

/// Null before `GXInit`.
Device* FindDevice();

} // namespace gx
